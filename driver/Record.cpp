/*
 * Turns the driver's calls into rows of a CSV file without making the caller wait for the disk.
 * Sent and Read run on the calling thread; Read drops repeats by comparing with last_, and both
 * hand their rows to Queue, which appends them under mutex_. Write, on the record's own thread,
 * swaps the queue out under that mutex and formats and writes with it released, so file_ and
 * header_ belong to that thread while it runs. The destructor sets closing_, joins the writer and
 * then closes the file. After a failed write, failed_ makes Queue discard whatever still comes.
 */
#include "Record.h"

#include "Log.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <tuple>
#include <utility>

namespace qel {

namespace {

// Rows waiting beyond this many mean the writer is stuck (a hung network
// file system, say): later ones are counted and dropped, not kept in memory.
constexpr std::size_t kMostQueued = 1 << 16;

// The column order must match the order in which WriteRows appends the fields.
constexpr const char* kHeader = "time,ms,board,port,address,word,status,readings\n";

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so a leap day falls at a year's end. For 1970-01-01, y becomes
    // 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

// "2026-12-24T14:03:07.250+01:00": local time, as the bench's clock shows it,
// and its offset, so that the moment is unambiguous.
std::string IsoTime(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    // Division truncates towards zero, so a negative remainder takes one second more off. At -250
    // ms this gives second -1, and the modulo below gives 750 ms.
    const std::time_t seconds = std::time_t(ms / 1000 - (ms % 1000 < 0));
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    // Reads the local clock's fields as if they were UTC; the distance from the true seconds is
    // the offset. Local 14:03:07 at 13:03:07 UTC differs by 3600 s, so 60 minutes, "+01:00".
    const std::int64_t asUtc =
        DaysFromCivil(local.tm_year + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday)) *
            86400 +
        local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    const auto offset = std::int64_t(asUtc - seconds) / 60;
    const auto absolute = offset < 0 ? -offset : offset;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, int(((ms % 1000) + 1000) % 1000),
                  offset < 0 ? '-' : '+', int(absolute / 60), int(absolute % 60));
    return text;
}

} // namespace

std::unique_ptr<Record> Record::Open(const std::string& path, const char* backend)
{
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        Log(backend, "record '" + path + "' cannot be opened: " + std::strerror(errno) +
                         "; nothing is recorded");
        return nullptr;
    }
    // A file that cannot seek counts as not empty and gets no header.
    const bool empty = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) == 0;
    return std::unique_ptr<Record>(new Record(file, path, backend, empty));
}

Record::Record(std::FILE* file, std::string path, const char* backend, bool header)
    : file_(file), path_(std::move(path)), backend_(backend), header_(header)
{
    // Started in the body, when the members that Write uses are already initialised.
    writer_ = std::thread([this] { Write(); });
}

Record::~Record()
{
    {
        // Set under the lock, so the writer either sees it when it tests the condition or is
        // already waiting when the notify comes.
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    writer_.join();
    if (file_ != nullptr)
        std::fclose(file_);
}

void Record::Sent(std::uint16_t board, std::uint16_t port, std::uint16_t sa, std::uint16_t word,
                  std::uint16_t status) noexcept
{
    Queue({std::chrono::system_clock::now(), 0, board, port, sa, word, status, 0});
}

void Record::Read(std::uint16_t board, std::uint16_t port, std::uint16_t ra, std::uint16_t word,
                  std::uint16_t status) noexcept
{
    // A failed read has no word, so repeated failures with one status compare equal whatever the
    // caller's word holds.
    const std::optional<std::uint16_t> value =
        status == 0 ? std::optional<std::uint16_t>(word) : std::nullopt;
    // Three 16-bit numbers packed without overlap: board 1, port 0, address 8 give 0x100000008.
    const std::uint64_t key = (std::uint64_t(board) << 32) | (std::uint64_t(port) << 16) | ra;
    std::map<std::uint64_t, Last>::iterator at;
    bool first;
    try {
        std::tie(at, first) = last_.try_emplace(key, Last{value, status, 0});
    } catch (...) {
        return; // no memory for the address's state: the row is lost, the call is not
    }
    Last& last = at->second;
    // Reads of 0x21, 0x21, 0x21, 0x23 give two rows: the first with readings 1, the last with
    // readings 3, as the two repeats were counted but not queued.
    ++last.readings;
    if (!first && last.word == value && last.status == status)
        return;
    Queue({std::chrono::system_clock::now(), 0, board, port, ra, value, status, last.readings});
    last = {value, status, 0};
}

void Record::Queue(Row row) noexcept
{
    row.ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now() - opened_)
                 .count();
    const std::lock_guard lock(mutex_);
    if (failed_)
        return;
    if (queued_.size() >= kMostQueued) {
        ++dropped_;
        return;
    }
    try {
        queued_.push_back(row);
    } catch (...) {
        ++dropped_;
    }
}

// The writer: every kFlushEvery, or at once when closing, takes what is
// queued and writes and flushes it outside the lock, so that a slow disk
// never holds a call.
void Record::Write()
{
    std::unique_lock lock(mutex_);
    bool toldDropped = false;
    while (true) {
        wake_.wait_for(lock, kFlushEvery, [&] { return closing_; });
        std::vector<Row> rows;
        rows.swap(queued_);
        const std::size_t dropped = std::exchange(dropped_, 0);
        // Copied under the same lock as the swap: if it is true, this batch holds the last rows
        // queued before the close, and the thread may end after writing it.
        const bool closing = closing_;
        lock.unlock();
        if (dropped != 0 && !toldDropped) {
            toldDropped = true;
            Log(backend_, "record '" + path_ + "' falls behind: " + std::to_string(dropped) +
                              " rows dropped");
        }
        if (file_ != nullptr) {
            try {
                if (!WriteRows(rows))
                    Fail(std::strerror(errno));
            } catch (...) {
                Fail("no memory for the rows");
            }
        }
        lock.lock();
        if (closing)
            return;
    }
}

bool Record::WriteRows(const std::vector<Row>& rows)
{
    // A pending header is written even without rows, so a new record gets its header on the first
    // pass.
    if (rows.empty() && !header_)
        return true;
    std::string text;
    if (std::exchange(header_, false))
        text = kHeader;
    char word[8] = "";
    for (const Row& row : rows) {
        if (row.word)
            std::snprintf(word, sizeof word, "0x%04X", unsigned(*row.word));
        text.append(IsoTime(row.time))
            .append(",")
            .append(std::to_string(row.ms))
            .append(",")
            .append(std::to_string(row.board))
            .append(",")
            .append(std::to_string(row.port))
            .append(",")
            .append(std::to_string(row.address))
            .append(",")
            .append(row.word ? word : "")
            .append(",")
            .append(std::to_string(row.status))
            .append(",")
            .append(row.readings != 0 ? std::to_string(row.readings) : "")
            .append("\n");
    }
    errno = 0;
    // The flush must run whatever fwrite returned, as buffered data may fail only when it reaches
    // the file.
    const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size();
    return std::fflush(file_) == 0 && written;
}

// Called by Write with mutex_ released; taking it here would otherwise deadlock. The null file_
// keeps the destructor from closing the file twice, and the writer goes on waking until the close,
// discarding what it takes.
void Record::Fail(const std::string& why)
{
    Log(backend_, "record '" + path_ + "' cannot be written: " + why + "; recording stops");
    std::fclose(file_);
    file_ = nullptr;
    const std::lock_guard lock(mutex_);
    failed_ = true;
    queued_.clear();
}

} // namespace qel
