/*
 * Runs libcurl's global setup once, on the first call to ensureCurlGlobalInit, through a
 * function-local static whose destructor cleans up at exit.
 */
#include "server/CurlHandles.h"

namespace velmorant {

namespace {

struct CurlGlobal
{
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
    CurlGlobal(const CurlGlobal &) = delete;
    CurlGlobal &operator=(const CurlGlobal &) = delete;
};

} // namespace

void ensureCurlGlobalInit()
{
    static const CurlGlobal global;
}

} // namespace velmorant
