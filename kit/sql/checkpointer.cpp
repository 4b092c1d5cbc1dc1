#include "kit/sql/checkpointer.h"

#include <sqlite3.h>

#include <QFile>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tavro::sql {

namespace {

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void Checkpointer::File::touch() { m_lastWrite.store(std::max<qint64>(1, nowMs())); }

struct Checkpointer::Impl {
    mutable std::mutex mutex;
    mutable std::condition_variable wake;      // the thread: stop, new timings
    mutable std::condition_variable progress;  // waiters: a checkpoint completed
    std::unordered_map<std::string, std::shared_ptr<File>> files;
    std::vector<std::shared_ptr<File>> closing;  // detached; the thread closes their handles
    std::thread thread;
    bool stop = false;
    int idleMs = 100;
    int maxIntervalMs = 1000;

    void run() {
        std::unique_lock lock(mutex);
        while (!stop) {
            const int tick = std::clamp(idleMs / 2, 5, 50);
            wake.wait_for(lock, std::chrono::milliseconds(tick));
            if (stop) break;
            std::vector<std::shared_ptr<File>> list;
            list.reserve(files.size());
            for (auto& [path, f] : files) list.push_back(f);
            std::vector<std::shared_ptr<File>> done;
            done.swap(closing);
            const int idle = idleMs, interval = maxIntervalMs;
            lock.unlock();
            for (auto& f : done) closeHandle(*f);
            bool any = false;
            for (auto& f : list) any |= maybeCheckpoint(*f, idle, interval);
            lock.lock();
            if (any) progress.notify_all();
        }
        for (auto& [path, f] : files) closeHandle(*f);
        for (auto& f : closing) closeHandle(*f);
    }

    // Copies the log of `f` when it is due. Returns whether a checkpoint completed.
    static bool maybeCheckpoint(File& f, int idle, int interval) {
        const qint64 last = f.m_lastWrite.load();
        if (last == 0 || last <= f.m_copiedUpTo) return false;
        const qint64 now = nowMs();
        if (now - last < idle && now - f.m_lastCheckpoint < interval) return false;
        f.m_lastCheckpoint = now;
        if (!f.m_handle) {
            sqlite3* h = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(f.m_path).constData(), &h, SQLITE_OPEN_READWRITE,
                                nullptr) != SQLITE_OK) {
                sqlite3_close_v2(h);
                return false;
            }
            // A handle opens the log with its first read; before that there is nothing to copy.
            sqlite3_exec(h, "PRAGMA schema_version", nullptr, nullptr, nullptr);
            f.m_handle = h;
        }
        int log = -1, copied = -1;
        const int rc = sqlite3_wal_checkpoint_v2(static_cast<sqlite3*>(f.m_handle), nullptr,
                                                 SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
        // A reader still on an older snapshot leaves frames behind: the next round copies them.
        if (rc != SQLITE_OK || log < 0 || copied < log) return false;
        f.m_copiedUpTo = last;
        f.m_done.fetch_add(1);
        return true;
    }

    static void closeHandle(File& f) {
        if (f.m_handle) sqlite3_close_v2(static_cast<sqlite3*>(f.m_handle));
        f.m_handle = nullptr;
    }

    void shutdown() {
        {
            std::lock_guard lock(mutex);
            if (!thread.joinable()) return;
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }
};

Checkpointer::Checkpointer() : d(new Impl) {}

Checkpointer& Checkpointer::instance() {
    // Never destroyed: connections held by static objects may detach during exit. The thread
    // itself is stopped at exit, before the sqlite3 library could be unloaded.
    static Checkpointer* const instance = [] {
        auto* c = new Checkpointer;
        std::atexit([] { Checkpointer::instance().d->shutdown(); });
        return c;
    }();
    return *instance;
}

std::shared_ptr<Checkpointer::File> Checkpointer::attach(const QString& path) {
    std::lock_guard lock(d->mutex);
    auto& slot = d->files[path.toStdString()];
    if (!slot) {
        slot = std::make_shared<File>();
        slot->m_path = path;
    }
    ++slot->m_users;
    if (!d->thread.joinable() && !d->stop) d->thread = std::thread([this] { d->run(); });
    return slot;
}

void Checkpointer::detach(const std::shared_ptr<File>& file) {
    if (!file) return;
    std::lock_guard lock(d->mutex);
    if (--file->m_users > 0) return;
    d->files.erase(file->m_path.toStdString());
    if (d->stop) {
        Impl::closeHandle(*file);  // the thread has gone; nothing else uses the handle
    } else {
        d->closing.push_back(file);
    }
}

void Checkpointer::setTimings(int idleMs, int maxIntervalMs) {
    {
        std::lock_guard lock(d->mutex);
        d->idleMs = std::max(1, idleMs);
        d->maxIntervalMs = std::max(1, maxIntervalMs);
    }
    d->wake.notify_all();
}

int Checkpointer::completed(const QString& path) const {
    std::lock_guard lock(d->mutex);
    auto it = d->files.find(path.toStdString());
    return it == d->files.end() ? 0 : it->second->m_done.load();
}

bool Checkpointer::waitForMore(const QString& path, int count, int timeoutMs) const {
    std::unique_lock lock(d->mutex);
    return d->progress.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        auto it = d->files.find(path.toStdString());
        return it != d->files.end() && it->second->m_done.load() > count;
    });
}

}  // namespace tavro::sql
