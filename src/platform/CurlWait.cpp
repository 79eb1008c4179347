#include "CurlWait.h"

#include <memory>

namespace dq {

namespace {
struct MultiDeleter {
    void operator()(CURLM *m) const { curl_multi_cleanup(m); }
};
} // namespace

CURLcode curlPerformWaiting(CURL *c, const std::function<bool()> &keepWaiting)
{
    if (!keepWaiting)
        return curl_easy_perform(c);
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    CURLcode rc = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            rc = CURLE_RECV_ERROR;
            break;
        }
        bool done = false;
        int left = 0;
        while (CURLMsg *msg = curl_multi_info_read(multi.get(), &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) {
                rc = msg->data.result;
                done = true;
            }
        if (done || running == 0)
            break;
        if (!keepWaiting()) {
            rc = CURLE_ABORTED_BY_CALLBACK;
            // Given up: taking the transfer out may still talk to the server (a mail server
            // is told the message ended and its answer awaited); with the time left cut to
            // nothing that talk ends at once instead of waiting on a silent server up to the
            // transfer's time-out.
            curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 1L);
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, kCurlWaitStepMs, nullptr);
    }
    curl_multi_remove_handle(multi.get(), c);
    return rc;
}

} // namespace dq
