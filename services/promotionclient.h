#pragma once
// The park's promotion service: a "TK…" code is sent to the customer web site, whose answer
// carries the text to show the cashier. GUI-free.
#include <QString>
#include <atomic>

#include "kit/net/httpclient.h"

namespace tavro::services {

namespace promotion {
inline constexpr char kPath[] = "/MilesAndSmiles/GeneratePromo";
// The part of the answer that is shown at most.
inline constexpr int kMaxShown = 500;
}  // namespace promotion

// The name of an HTTP failure kind, as the "Error" text of the promotion check shows it.
QString httpErrorName(net::HttpReply::Error error);

// The text between the first '>' of `answer` and the first "</" after it, XML entities decoded;
// the whole answer (trimmed) when it has no such part. At most promotion::kMaxShown characters.
QString promotionShownText(const QString& answer);

class PromotionClient {
  public:
    // `host` is the web site's address ("https://host").
    PromotionClient(net::HttpClient& http, QString host, int timeoutMs = 60000);

    net::HttpRequest request(const QString& code) const;

    // The text to show for `code`, or "Error\n<kind>\n<message>" when the call fails.
    QString check(const QString& code, const std::atomic_bool* cancel = nullptr);

  private:
    net::HttpClient& m_http;
    QString m_host;
    int m_timeoutMs;
};

}  // namespace tavro::services
