/*
 * Turns frames into finished text while the run goes on, so that an abort only has to write bytes
 * that already exist. Prepare comes first; then each frame passes through Begin, which parks its
 * line in a slot, and End, which appends the final line to the block. One atomic word tells Write
 * how much of the block is valid and whether the slot counts. CatchAborts routes SIGABRT through
 * OnAbort to Write, which builds its names and messages in Line.
 */
#include "app/CrashRecorder.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Lumora
{

namespace
{

// The recorder a SIGABRT writes.
std::atomic<CrashRecorder*> catching{nullptr};

void OnAbort(int signal)
{
    if (CrashRecorder* recorder = catching.exchange(nullptr))
    {
        recorder->Write("an abort (SIGABRT: a failed assertion, or the process was told to abort)");
    }
    struct sigaction fallback
    {
    };
    // The default action must be back before the raise, or the raised signal would enter this
    // handler again instead of ending the process.
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // Still blocked inside the handler: it ends the process as soon as the handler returns.
    raise(signal);
}

// A line built in place, with no allocation: what a signal handler may do.
class Line
{
  public:
    void Add(const char* text, std::size_t size)
    {
        // Text that does not fit is cut: with 8990 of the 9000 bytes used, a 20-byte piece adds
        // its first 10.
        const std::size_t room = sizeof bytes - length;
        const std::size_t taken = size < room ? size : room;
        std::memcpy(bytes + length, text, taken);
        length += taken;
    }
    void Add(const char* text) { Add(text, std::strlen(text)); }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    // Digits come out lowest first, so they are gathered and then added backwards. Zero still
    // gives one digit, and `digits` pads on the left: 7 with 2 gives 07. It must not exceed the
    // buffer's 24.
    void AddNumber(std::uint64_t value, int digits = 0)
    {
        char text[24];
        int n = 0;
        do
        {
            text[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 || n < digits);
        while (n > 0)
        {
            Add(&text[--n], 1);
        }
    }
    void AddHex(std::uint64_t value)
    {
        for (int shift = 60; shift >= 0; shift -= 4)
        {
            Add(&"0123456789abcdef"[(value >> shift) & 0xf], 1);
        }
    }
    const char* Text() { return bytes; }
    std::size_t Size() const { return length; }
    // Terminated for the system calls that take a name.
    const char* Name()
    {
        // The terminator is not counted in the length, so a later Add overwrites it.
        bytes[length < sizeof bytes ? length : sizeof bytes - 1] = '\0';
        return bytes;
    }

  private:
    // Room for two paths as long as the system allows; a longer one fails to open whole.
    char bytes[9000];
    std::size_t length = 0;
};

// A write may take only part of the bytes, so the loop carries on from there. A size of zero
// succeeds without a call, as for an empty frame slot.
bool WriteAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// "20240307T090502Z" for now, by arithmetic alone (gmtime may take a lock).
void AddStamp(Line& line)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t seconds = now.tv_sec;
    std::int64_t days = seconds / 86400;
    std::int64_t inDay = seconds % 86400;
    // Division rounds toward zero, so a time before 1970 needs a borrow: -1 second becomes day -1
    // and 86399 seconds.
    if (inDay < 0)
    {
        inDay += 86400;
        --days;
    }
    // Days since 1970-01-01 to a civil date (the proleptic Gregorian calendar).
    const std::int64_t z = days + 719468;
    // Years run from 1 March in eras of 400, which puts the leap day last in its year. For 7 March
    // 2024, z is 739257, giving era 5, dayOfEra 8772, yearOfEra 24, dayOfYear 6 and shifted 0,
    // hence day 7 and month 3.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const std::int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    line.AddNumber(static_cast<std::uint64_t>(year), 4);
    line.AddNumber(static_cast<std::uint64_t>(month), 2);
    line.AddNumber(static_cast<std::uint64_t>(day), 2);
    line.Add("T");
    line.AddNumber(static_cast<std::uint64_t>(inDay / 3600), 2);
    line.AddNumber(static_cast<std::uint64_t>(inDay / 60 % 60), 2);
    line.AddNumber(static_cast<std::uint64_t>(inDay % 60), 2);
    line.Add("Z");
}

const char* ErrorText(int error)
{
#if defined(__GLIBC__)
    // Unlike strerror, a constant text: nothing is formatted or allocated.
    if (const char* text = strerrordesc_np(error))
    {
        return text;
    }
#endif
    (void)error;
    return "the system refused it";
}

} // namespace

CrashRecorder::~CrashRecorder()
{
    // The handler must let go of this recorder before the block is unmapped, or an abort in
    // between would read memory that is gone.
    StopCatchingAborts();
    if (region != nullptr)
    {
        ::munmap(region, capacity);
    }
}

void CrashRecorder::Prepare(const std::string& folder, const InputRecording& start, std::size_t maxFrames)
{
    folderPrefix = folder + "/crash-";
    // The frame count sits inside the header line; the header is written around it.
    const std::string header = start.HeaderLine(0);
    // The split relies on this exact text in the header. The 0 is dropped: headerBefore ends at
    // the colon and headerAfter starts behind the 0, leaving the gap for the real count.
    const std::string count = "\"frames\":0";
    const std::size_t at = header.find(count);
    headerBefore = header.substr(0, at + count.size() - 1);
    headerAfter = header.substr(at + count.size());
    capacity = maxFrames * LongestLine;
    void* block = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    region = block == MAP_FAILED ? nullptr : static_cast<char*>(block);
    if (region == nullptr)
    {
        // Marked full, Begin and End do nothing and Write still reports the stop; a recorder never
        // prepared stays silent.
        capacity = 0;
        full.store(true, std::memory_order_release);
    }
}

// Length and flag share one word so that a handler cannot see them disagree: 320 bytes with a
// frame waiting is 641. The release store pairs with the acquire load in Write.
void CrashRecorder::Publish(std::size_t bytes, bool pending)
{
    published.store((static_cast<std::uint64_t>(bytes) << 1) | (pending ? 1u : 0u), std::memory_order_release);
}

void CrashRecorder::Begin(const InputRecording::Frame& frame)
{
    if (Full())
    {
        return;
    }
    int lineWidth = width;
    int lineHeight = height;
    std::string& line = scratch;
    line.clear();
    InputRecording::AppendFrameLine(frame, lineWidth, lineHeight, line);
    // Asking for a whole LongestLine, not just this line's size, leaves room for End's line, which
    // may come out longer.
    if (line.size() > LongestLine || committed + LongestLine > capacity)
    {
        full.store(true, std::memory_order_release);
        return;
    }
    // The slot is out of the published state while it is rewritten: a crash meanwhile keeps the
    // frames before this one, and one after keeps this one too.
    Publish(committed, false);
    std::memcpy(pendingLine, line.data(), line.size());
    pendingLength = line.size();
    Publish(committed, true);
}

void CrashRecorder::End(const InputRecording::Frame& frame)
{
    if (Full())
    {
        return;
    }
    std::string& line = scratch;
    line.clear();
    InputRecording::AppendFrameLine(frame, width, height, line);
    if (line.size() > LongestLine || committed + line.size() > capacity)
    {
        full.store(true, std::memory_order_release);
        return;
    }
    // These bytes lie past the published length, so an abort during the copy still finds the old
    // block and the waiting slot. Publish then switches both at once, and the frame counts once.
    std::memcpy(region + committed, line.data(), line.size());
    committed += line.size();
    Publish(committed, false);
}

void CrashRecorder::Write(const char* why) noexcept
{
    // A run whose block could not be reserved is full from the start: it still says why it
    // stopped and that it kept no recording.
    if (written.exchange(true) || (region == nullptr && !Full()))
    {
        return;
    }
    Line message;
    message.Add("lumora: the run stopped on ");
    message.Add(why);
    if (Full())
    {
        message.Add("; it ran too long to keep its recording (record it with --record to keep every frame)\n");
        WriteAll(STDERR_FILENO, message.Text(), message.Size());
        return;
    }
    const std::uint64_t state = published.load(std::memory_order_acquire);
    const std::size_t lines = static_cast<std::size_t>(state >> 1);
    const bool pending = (state & 1u) != 0;
    // Finished lines count by their newlines and a waiting frame adds one: three newlines and a
    // waiting slot make 4.
    std::size_t frames = pending ? 1 : 0;
    for (std::size_t i = 0; i < lines; ++i)
    {
        frames += region[i] == '\n' ? 1 : 0;
    }
    Line count;
    count.AddNumber(frames);
    // The checksum covers the pieces in the order they are written to the file, without the
    // closing line that carries it. The two orders must stay the same.
    std::uint64_t hash = InputRecording::Checksum(headerBefore.data(), headerBefore.size());
    hash = InputRecording::Checksum(count.Text(), count.Size(), hash);
    hash = InputRecording::Checksum(headerAfter.data(), headerAfter.size(), hash);
    hash = InputRecording::Checksum(region, lines, hash);
    hash = InputRecording::Checksum(pendingLine, pending ? pendingLength : 0, hash);
    Line closing;
    closing.Add("{\"checksum\":\"");
    closing.AddHex(hash);
    closing.Add("\"}\n");

    Line path;
    path.Add(folderPrefix);
    AddStamp(path);
    path.Add(".recording");
    Line temporary;
    temporary.Add(path.Text(), path.Size());
    temporary.Add(".");
    temporary.AddNumber(static_cast<std::uint64_t>(::getpid()));
    temporary.Add(".tmp");

    // A fresh file of its own, never through a link, renamed into place once whole.
    int error = 0;
    const int fd = ::open(temporary.Name(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        error = errno;
    }
    else
    {
        // The chain stops at the first failure, and fsync comes before the rename so that the
        // final name does not appear ahead of its data.
        const bool whole = WriteAll(fd, headerBefore.data(), headerBefore.size()) &&
                           WriteAll(fd, count.Text(), count.Size()) &&
                           WriteAll(fd, headerAfter.data(), headerAfter.size()) && WriteAll(fd, region, lines) &&
                           WriteAll(fd, pendingLine, pending ? pendingLength : 0) &&
                           WriteAll(fd, closing.Text(), closing.Size()) && ::fsync(fd) == 0;
        error = whole ? 0 : (errno != 0 ? errno : EIO);
        if (::close(fd) != 0 && error == 0)
        {
            error = errno;
        }
        if (error == 0 && ::rename(temporary.Name(), path.Name()) != 0)
        {
            error = errno;
        }
        if (error != 0)
        {
            ::unlink(temporary.Name());
        }
    }
    if (error == 0)
    {
        message.Add("; its recording is kept as ");
        message.Add(path.Text(), path.Size());
        message.Add(" (play it again with lumora --replay ");
        message.Add(path.Text(), path.Size());
        message.Add(")\n");
    }
    else
    {
        message.Add("; its recording could not be kept: cannot write ");
        message.Add(path.Text(), path.Size());
        message.Add(" (");
        message.Add(ErrorText(error));
        message.Add(")\n");
    }
    WriteAll(STDERR_FILENO, message.Text(), message.Size());
}

void CrashRecorder::CatchAborts()
{
    // Set before the handler is installed, so OnAbort finds the recorder from the first signal on.
    // A later caller takes the earlier one's place.
    catching.store(this);
    struct sigaction action
    {
    };
    action.sa_handler = OnAbort;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
}

void CrashRecorder::StopCatchingAborts()
{
    // A failed exchange overwrites its first argument, hence the local copy. A recorder already
    // replaced leaves the newer one's handler alone.
    CrashRecorder* self = this;
    if (catching.compare_exchange_strong(self, nullptr))
    {
        struct sigaction fallback
        {
        };
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(SIGABRT, &fallback, nullptr);
    }
}

} // namespace Lumora
