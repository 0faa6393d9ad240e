// The record of the wire: with QEL_RECORD=FILE.csv (or record = FILE.csv in
// the settings file), one CSV row per word sent and per change of an input
// word read, for whichever backend is open. The dispatch in qel.cpp reports
// every call that reached a board; the record keeps the rows that matter.
//
//   time,ms,board,port,address,word,status,readings
//   2026-12-24T14:03:07.250+01:00,1200,0,0,0,0x0021,0,
//   2026-12-24T14:03:07.301+01:00,1251,0,0,8,0x0021,0,12
//
// time: the wall clock, ISO 8601 with milliseconds and the UTC offset; ms:
// milliseconds since the open, from the monotonic clock; address: the send
// address of a word sent, the receive address of one read; word: in hex,
// empty for a read that failed; status: what the call returned; readings:
// for an input row, how many reads of that address since its last row (this
// one included), empty for a send. An input row is written only when the
// word or the status differs from the address's last row. The header is
// written when the file is empty, so a record appended to stays one table.
//
// The calls only queue the row: the file is written on the record's own
// thread, which flushes at least every 250 ms and at the close, so a process
// that is killed loses at most the last quarter second (bench_record
// measures how long a row waits). A file that cannot be
// opened or written costs one logged line, and the record stops; the driver
// goes on as if there were none.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qel {

class Record
{
public:
    /// Opens `path` for appending, or logs one line under `backend`'s prefix
    /// and returns nullptr.
    static std::unique_ptr<Record> Open(const std::string& path, const char* backend);
    /// Writes what is queued, flushes and closes the file.
    ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    void Sent(std::uint16_t board, std::uint16_t port, std::uint16_t sa, std::uint16_t word,
              std::uint16_t status) noexcept;
    /// `word` is what the read stored, ignored unless `status` is 0.
    void Read(std::uint16_t board, std::uint16_t port, std::uint16_t ra, std::uint16_t word,
              std::uint16_t status) noexcept;

    /// The longest a row waits to be written and flushed.
    static constexpr std::chrono::milliseconds kFlushEvery{250};

private:
    struct Row
    {
        std::chrono::system_clock::time_point time;
        std::int64_t ms;
        std::uint16_t board, port, address;
        std::optional<std::uint16_t> word;
        std::uint16_t status;
        std::uint32_t readings; // 0: a send
    };
    struct Last
    {
        std::optional<std::uint16_t> word;
        std::uint16_t status;
        std::uint32_t readings;
    };

    Record(std::FILE* file, std::string path, const char* backend, bool header);
    void Queue(Row row) noexcept;
    void Write();
    bool WriteRows(const std::vector<Row>& rows);
    void Fail(const std::string& why);

    std::FILE* file_;
    const std::string path_;
    const char* const backend_;
    const std::chrono::steady_clock::time_point opened_ = std::chrono::steady_clock::now();
    bool header_;
    // The reads' last rows, touched only by the calling thread.
    std::map<std::uint64_t, Last> last_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Row> queued_; // under mutex_
    std::size_t dropped_ = 0; // under mutex_: rows past the queue's bound
    bool closing_ = false;    // under mutex_
    bool failed_ = false;     // under mutex_: nothing more is queued
    std::thread writer_;
};

} // namespace qel
