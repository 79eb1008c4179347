#pragma once
// One libcurl transfer run while its caller keeps working: the mail and web clients wait for
// their servers this way, so that a window stays alive and the user can give the wait up.

#include <curl/curl.h>

#include <functional>

namespace dq {

// Runs the transfer of c. Without keepWaiting at once (curl_easy_perform()); with it in steps
// of at most kCurlWaitStepMs, asking keepWaiting between the steps: its false gives the
// transfer up (CURLE_ABORTED_BY_CALLBACK). Otherwise the transfer's own result.
inline constexpr int kCurlWaitStepMs = 20;
CURLcode curlPerformWaiting(CURL *c, const std::function<bool()> &keepWaiting);

} // namespace dq
