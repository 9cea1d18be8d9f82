#pragma once

// What the SMTP and IMAP transfers share: libcurl set up once, and its codes turned into
// the mail system's failure numbers.

#include "platform/mail.h"

#include <curl/curl.h>

namespace mail::detail {

void initialiseCurl();
long numberFor(CURLcode code);
// The options every transfer of the account sets: the protocols allowed, TLS as the
// address asks, the timeouts, the user and password (password must outlive the transfer).
void setCommonOptions(CURL* curl, const char* protocols, Transport transport, char* errorBuffer,
                      const QByteArray& user, const QByteArray& password);
Result failure(CURLcode code, const char* errorBuffer);

}  // namespace mail::detail
