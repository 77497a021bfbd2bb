#pragma once

#include <curl/curl.h>
#include <memory>

namespace velmorant {

// Owning wrappers for the libcurl handles, so every exit path releases them.

struct CurlEasyDeleter
{
    void operator()(CURL *easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiDeleter
{
    void operator()(CURLM *multi) const { curl_multi_cleanup(multi); }
};
struct CurlSlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
struct CurlFreeDeleter
{
    void operator()(char *text) const { curl_free(text); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;
using CurlText = std::unique_ptr<char, CurlFreeDeleter>;

// Initialises libcurl once for the process (before the first handle is made).
void ensureCurlGlobalInit();

} // namespace velmorant
