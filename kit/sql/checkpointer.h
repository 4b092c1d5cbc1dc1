#pragma once
// Checkpoints of SQLite files in write-ahead-log mode, off the sale path.
//
// Connections turn SQLite's automatic checkpoint off: it runs inside the commit that crosses the
// log's size limit, so one sale in several hundred paid for copying the log into the file. Here
// one background thread per process copies the log instead, with its own handle and in PASSIVE
// mode (it never waits for and never blocks readers or writers): as soon as a file has been idle
// for a short while after a write, and at least every `maxInterval` while writes go on, so that
// the log stays small however busy the booths are.
#include <QString>
#include <atomic>
#include <memory>

namespace tavro::sql {

class Checkpointer {
  public:
    // The process-wide checkpointer (its thread starts with the first attached file).
    static Checkpointer& instance();

    // What a connection holds of one file: it reports its writes through it.
    class File {
      public:
        // A statement that may have written has just finished.
        void touch();

      private:
        friend class Checkpointer;
        std::atomic<qint64> m_lastWrite{0};  // ms of the steady clock; 0: nothing to copy
        std::atomic<int> m_done{0};          // checkpoints that copied the whole log
        qint64 m_copiedUpTo = 0;             // m_lastWrite covered by the last complete one
        qint64 m_lastCheckpoint = 0;
        int m_users = 0;
        QString m_path;
        void* m_handle = nullptr;  // the thread's own sqlite3 handle
    };

    // A connection opened `path` (an absolute file path); the result stays valid until the
    // matching detach.
    std::shared_ptr<File> attach(const QString& path);
    void detach(const std::shared_ptr<File>& file);

    // Quiet time after a write before the log is copied, and the longest stretch of writes
    // without a copy (milliseconds).
    void setTimings(int idleMs, int maxIntervalMs);

    // Checkpoints of `path` that copied the whole log so far.
    int completed(const QString& path) const;
    // Waits until `path` has more than `count` complete checkpoints; false after `timeoutMs`.
    bool waitForMore(const QString& path, int count, int timeoutMs) const;

    struct Impl;

  private:
    Checkpointer();
    Impl* d;
};

}  // namespace tavro::sql
