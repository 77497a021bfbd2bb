#include "server/DayLogFetcher.h"

#include "server/DayLogCache.h"
#include "server/FtpClient.h"
#include "server/FtpUrl.h"
#include "server/ServerError.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace velmorant {

using namespace Qt::StringLiterals;

namespace {

// What the server's state says of the cached copy; None: the copy is usable (unchanged or
// grown).
WholeFetchReason compare(const RemoteFileState &state, const CachedDayLog &cached)
{
    const qint64 held = cached.bytes.size();
    if (state.size < held)
        return WholeFetchReason::Smaller;
    if (state.size == held)
        return state.modified == cached.modified ? WholeFetchReason::None
                                                 : WholeFetchReason::Rewritten;
    return state.modified >= cached.modified ? WholeFetchReason::None : WholeFetchReason::Older;
}

QString reasonText(WholeFetchReason reason)
{
    switch (reason) {
    case WholeFetchReason::None:
        break;
    case WholeFetchReason::CacheOff:
        return u"캐시를 쓰지 않음"_s;
    case WholeFetchReason::NotCached:
        return u"캐시에 없음"_s;
    case WholeFetchReason::NoSizeOrTime:
        return u"서버가 파일 크기나 수정 시각을 알려 주지 않음"_s;
    case WholeFetchReason::Smaller:
        return u"서버의 파일이 캐시 사본보다 작음"_s;
    case WholeFetchReason::Older:
        return u"서버의 파일 시각이 캐시 사본보다 이름"_s;
    case WholeFetchReason::Rewritten:
        return u"서버의 파일이 같은 크기로 다시 쓰임"_s;
    case WholeFetchReason::EndDiffers:
        return u"캐시 사본의 끝부분이 서버의 파일과 다름"_s;
    case WholeFetchReason::RestRefused:
        return u"서버가 이어받기(REST)를 거절함"_s;
    }
    return {};
}

} // namespace

DayLogFetcher::DayLogFetcher(FtpClient &client, DayLogCache *cache)
    : m_client(client), m_cache(cache)
{
}

FetchedDayLog DayLogFetcher::fetch(const DayLogName &name)
{
    checkLogFileName(name); // before the cache or the server sees the name
    FetchedDayLog result;
    const RemoteFileState state = m_client.fileState(name);
    m_client.checkFetchLimit(name, state.size);

    std::optional<CachedDayLog> cached;
    if (!m_cache)
        result.reason = WholeFetchReason::CacheOff;
    else if (state.size < 0 || state.modified < 0)
        result.reason = WholeFetchReason::NoSizeOrTime;
    // Room for the server's size: new bytes are appended where they are.
    else if (cached = m_cache->find(DayLogCacheKey::of(m_client.settings(), name), state.size);
             !cached)
        result.reason = WholeFetchReason::NotCached;
    else
        result.reason = compare(state, *cached);

    if (result.reason == WholeFetchReason::None && state.size == cached->bytes.size()) {
        result.way = FetchWay::Cached;
        result.cachedBytes = cached->bytes.size();
        result.bytes = std::move(cached->bytes);
        return result;
    }
    if (result.reason == WholeFetchReason::None) {
        const qint64 held = cached->bytes.size();
        const qint64 check = std::min(EndCheckBytes, held);
        std::optional<QByteArray> tail = m_client.fetchFrom(name, held - check, state);
        if (!tail) {
            result.reason = WholeFetchReason::RestRefused;
        } else {
            result.networkBytes += tail->size();
            const QByteArrayView cachedEnd = QByteArrayView(cached->bytes).last(check);
            if (tail->size() >= check && QByteArrayView(*tail).first(check) == cachedEnd) {
                result.way = FetchWay::NewBytes;
                result.cachedBytes = held;
                result.bytes = std::move(cached->bytes);
                result.bytes.append(QByteArrayView(*tail).sliced(check));
                keep(name, result.bytes, state);
                return result;
            }
            result.reason = WholeFetchReason::EndDiffers;
        }
    }

    cached.reset(); // its memory is free before the file arrives
    result.way = FetchWay::Whole;
    result.bytes = m_client.fetch(name, state);
    result.networkBytes += result.bytes.size();
    keep(name, result.bytes, state);
    return result;
}

DayLogUpdate DayLogFetcher::fetchAddedSince(const DayLogName &name, QByteArrayView held)
{
    DayLogUpdate update;
    update.fetched = fetch(name);
    update.continues = QByteArrayView(update.fetched.bytes).startsWith(held);
    update.heldBytes = update.continues ? held.size() : 0;
    return update;
}

void DayLogFetcher::keep(const DayLogName &name, const QByteArray &bytes,
                         const RemoteFileState &state)
{
    if (!m_cache)
        return;
    const DayLogCacheKey key = DayLogCacheKey::of(m_client.settings(), name);
    if (state.size < 0 || state.modified < 0) {
        m_cache->remove(key); // a copy that could never be checked again
        return;
    }
    qint64 modified = state.modified;
    if (bytes.size() != state.size) {
        // The log grew while it came: the time that goes with these bytes is the one the
        // server gives now, if the file is still as long as what arrived. A server that fails
        // this question has still given the log: it is only not kept.
        RemoteFileState now;
        try {
            now = m_client.fileState(name);
        } catch (const ServerError &) {
            return;
        }
        if (now.size == bytes.size() && now.modified >= 0)
            modified = now.modified;
    }
    m_cache->store(key, CachedDayLog{bytes, modified});
}

QString fetchSummary(const DayLogName &name, const FetchedDayLog &fetched)
{
    // One arg() for every value: a name may hold "%1" itself.
    const QString shown = u'"' + printableName(name.shown) + u'"';
    const QString network = QString::number(fetched.networkBytes);
    const QString total = QString::number(fetched.bytes.size());
    switch (fetched.way) {
    case FetchWay::Cached:
        return u"%1: 캐시에 있는 사본을 그대로 썼습니다 (%2 바이트). 네트워크로 받은 데이터: "
               u"%3 바이트."_s.arg(shown, total, network);
    case FetchWay::NewBytes:
        return u"%1: 새로 덧붙은 %2 바이트만 받았습니다 (캐시 %3 바이트 + 새 %2 바이트 = %4 "
               u"바이트). 네트워크로 받은 데이터: %5 바이트."_s.arg(
                   shown, QString::number(fetched.bytes.size() - fetched.cachedBytes),
                   QString::number(fetched.cachedBytes), total, network);
    case FetchWay::Whole:
        break;
    }
    return u"%1: 파일 전체를 받았습니다 (%2 바이트, %3). 네트워크로 받은 데이터: %4 바이트."_s.arg(
        shown, total, reasonText(fetched.reason), network);
}

} // namespace velmorant
