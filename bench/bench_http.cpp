// One voucher-service order-code check (VendaroClient::check: the request with its query, the
// HTTP client, the XML reply) against the fake voucher service on loopback, compared with a bare
// libcurl GET of the same address on a reused handle, in the same run and alternating. A second
// figure takes the check the way the booth makes it: through the wait runner, on a worker thread
// per call, with the wait box not shown.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QApplication>
#include <string>

#include "bench/benchstats.h"
#include "kit/widgets/waitdialog.h"
#include "services/vendaroclient.h"
#include "sim/services/servicessim.h"

using namespace tavro;
using namespace Qt::StringLiterals;

namespace {

size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

struct Setup {
    sim::InProcessServices services;
    net::HttpClient http;
    std::unique_ptr<services::VendaroClient> client;
    QByteArray url;
    bool ok = false;

    Setup() : services(options()) {
        if (!services.start()) return;
        const sim::ServicesOptions o = options();
        services::VendaroSettings s = services::VendaroSettings::read(
            [](const QString&, const QString& def) { return def; }, services.baseUrl());
        s.ServUser = o.servUser;
        s.ServPass = o.servPass;
        s.UserEmail = o.userEmail;
        s.UserPassword = o.userPassword;
        client = std::make_unique<services::VendaroClient>(http, s);
        ok = client->login().ok && client->check(u"VND1000003"_s, 119307).text == u"1";
        url = client->checkRequest(u"VND1000003"_s, 119307).fullUrl();
    }
    static sim::ServicesOptions options() {
        sim::ServicesOptions o = sim::ServicesOptions::demo();
        o.https = false;
        return o;
    }
};

template <class Check>
void compare(benchmark::State& state, const char* name, Check check) {
    Setup setup;
    if (!setup.ok) {
        state.SkipWithError("the fake services did not answer");
        return;
    }
    CURL* bare = curl_easy_init();
    std::string body;
    curl_easy_setopt(bare, CURLOPT_URL, setup.url.constData());
    curl_easy_setopt(bare, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(bare, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(bare, CURLOPT_WRITEDATA, &body);
    bench::Samples measured, baseline;
    for (int i = 0; i < 50; ++i) {  // warm both connections
        body.clear();
        curl_easy_perform(bare);
        check(*setup.client);
    }
    for (auto _ : state) {
        baseline.time([&] {
            body.clear();
            curl_easy_perform(bare);
        });
        bool ok = true;
        measured.time([&] { ok = check(*setup.client); });
        if (!ok) {
            state.SkipWithError("check failed");
            break;
        }
    }
    curl_easy_cleanup(bare);
    bench::reportRatio(state, name, measured, "bare_curl_get", baseline);
}

void BM_VoucherCheckVsBareCurlGet(benchmark::State& state) {
    compare(state, "voucher_check", [](services::VendaroClient& c) {
        return c.check(u"VND1000003"_s, 119307).text == u"1";
    });
}
BENCHMARK(BM_VoucherCheckVsBareCurlGet)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_VoucherCheckThroughWaitVsBareCurlGet(benchmark::State& state) {
    compare(state, "voucher_check_wait", [](services::VendaroClient& c) {
        return widgets::WaitDialog::run(widgets::WaitDialog::defaultText(),
                                        [&](const std::atomic_bool& cancel) {
                                            return c.check(u"VND1000003"_s, 119307, &cancel).text;
                                        }) == u"1";
    });
}
BENCHMARK(BM_VoucherCheckThroughWaitVsBareCurlGet)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
