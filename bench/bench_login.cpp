// Logins while seven booths sell flat out on one demo park, each booth a thread with its own
// connection selling with the booth's statements (parkdb/loadbooth.h). Baseline, alternating
// with it: the same login while the seven are paused between sales. Figures per login:
// busy_p50/p99/max_us, idle_*, ratio_p50 and ratio_p99 (busy / idle); login_failures and
// sale_errors must stay 0, sales counts what the booths sold meanwhile.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/benchmain.h"
#include "bench/benchstats.h"
#include "kit/os/clock.h"
#include "parkdb/demo.h"
#include "parkdb/loadbooth.h"
#include "parkdb/loadrun.h"
#include "parkdb/parkdb.h"

namespace {

using namespace tavro;

constexpr int kSellers = 7;

// The selling booths: run until stopped; hold between sales while paused.
class Sellers {
  public:
    Sellers(const QString& dir, const QStringList& passwords) {
        for (int i = 0; i < kSellers; ++i)
            m_threads.emplace_back([this, dir, pw = passwords[i], booth = i + 1] {
                parkdb::LoadBooth b(dir, booth, quint32(booth));
                b.login(parkdb::loadEmail(booth), pw);
                while (true) {
                    {
                        std::unique_lock lock(m_mutex);
                        --m_selling;
                        m_changed.notify_all();
                        m_changed.wait(lock, [&] { return m_stop || !m_paused; });
                        if (m_stop) return;
                        ++m_selling;
                    }
                    try {
                        b.sell();
                        ++m_sales;
                    } catch (const std::exception&) {
                        ++m_errors;
                    }
                }
            });
    }
    ~Sellers() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (auto& t : m_threads) t.join();
    }
    // Paused: no booth is inside a sale when this returns.
    void pause(bool on) {
        std::unique_lock lock(m_mutex);
        m_paused = on;
        m_changed.notify_all();
        if (on) m_changed.wait(lock, [&] { return m_selling <= 0; });
    }
    int sales() const { return m_sales; }
    int errors() const { return m_errors; }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_paused = false, m_stop = false;
    int m_selling = kSellers;  // booths not waiting between sales
    std::atomic<int> m_sales{0}, m_errors{0};
    std::vector<std::thread> m_threads;
};

void BM_LoginWhileSevenBoothsSell(benchmark::State& state) {
    QTemporaryDir dir;
    parkdb::installEmbeddedPlatform();
    parkdb::createDemoPark(dir.path(), os::Clock::today());
    const QStringList passwords = parkdb::prepareLoadPark(dir.path(), kSellers + 1, 1000000);
    parkdb::LoadBooth cashier(dir.path(), kSellers + 1, 99);
    const QString email = parkdb::loadEmail(kSellers + 1);
    Sellers sellers(dir.path(), passwords);
    bench::Samples busy, idle;
    int failures = 0;
    auto login = [&](bench::Samples& samples) {
        try {
            samples.add(cashier.login(email, passwords[kSellers]) * 1000.0);
        } catch (const std::exception&) {
            ++failures;
        }
    };
    for (auto _ : state) {
        sellers.pause(true);
        login(idle);
        sellers.pause(false);
        login(busy);
    }
    state.counters["login_failures"] = failures;
    state.counters["sale_errors"] = sellers.errors();
    state.counters["sales"] = sellers.sales();
    bench::reportRatio(state, "busy", busy, "idle", idle);
}
BENCHMARK(BM_LoginWhileSevenBoothsSell)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
