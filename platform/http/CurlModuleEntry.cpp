// The one entry point of the libcurl module (see CurlModule.h).
#include "platform/http/CurlHttpClient.h"

extern "C" tiltaro::IHttpClient* tiltaro_new_curl_http_client() {
    return new tiltaro::CurlHttpClient();
}
