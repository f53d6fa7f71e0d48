// The upload's HTTP exchange through libcurl.
#ifndef VANT_SUBMIT_CURL_POST_H
#define VANT_SUBMIT_CURL_POST_H

#include <cstdint>

#include "http_exchange.h"

// Connecting takes a round trip or three; a host that has not answered in 15 s is not there.
constexpr int32_t CONNECT_TIMEOUT_SECONDS = 15;

/*
** A PostFn through libcurl: POSTs request.body as text/plain to request.url (http or https only,
** the machine facts in their header when there are any; a withdrawal a DELETE without a body;
** the peer's certificate and name verified as libcurl does by default), with a connect timeout
** of at most CONNECT_TIMEOUT_SECONDS and the request's timeout over the whole exchange. Never
** follows a redirect: a 3xx is returned with its Location. A reply body past MOST_REPLY_BYTES
** ends the transfer with reply->too_large set. Honours the proxy variables as libcurl does.
** curl_global_init must have run.
*/
void post_with_curl(const PostRequest& request, HttpReply* reply);

#endif
