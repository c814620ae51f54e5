// The unit runtime: one unit_file per connected file, kept in a table by unit
// number. A unit_file wraps a C stream opened on a descriptor that this code
// opened itself, so that creation can be exclusive and descriptors are
// close-on-exec. Sequential writes end the file after the written record, as
// record files are expected to behave; direct and stream writes overwrite in
// place.
#include "files/unit_runtime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>

#include "base/run_state.h"
#include "files/output_record.h"
#include "platform/platform.h"
#include "platform/write_all.h"

namespace files {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t max_record_payload = std::numeric_limits<std::int32_t>::max();
// Records up to this many bytes are read without first checking their length
// against the size of the file.
constexpr std::int32_t small_record_payload = 65536;
// Stream reads shorter than this fill a buffer of this size; longer ones go
// straight into the caller's memory.
constexpr std::size_t read_buffer_bytes = 8192;

std::string& message() {
    static std::string text;
    return text;
}

// Records the explanation of a failure and returns its status.
int fail(int status, std::string_view name = {}, int system_errno = 0) {
    std::string text = io_status_text(status);
    if (!name.empty()) text += ": '" + std::string(name) + "'";
    if (system_errno != 0) text += " (" + system_reason(system_errno) + ")";
    message() = std::move(text);
    return status;
}

int status_from_errno(int e) {
    switch (e) {
        case ENOENT: case ENOTDIR: return io_file_not_found;
        case EEXIST: return io_file_exists;
        case EISDIR: return io_is_directory;
        case EACCES: case EPERM: case EROFS: case ETXTBSY: return io_permission_denied;
        default: return io_system_error;
    }
}

// Trailing blanks of a file name are not part of it.
std::string_view trimmed(std::string_view name) {
    std::size_t last = name.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}


void put_le32(std::byte* out, std::int32_t value) {
    auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::byte>((u >> (8 * i)) & 0xffu);
}

std::int32_t get_le32(const std::byte* in) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The C stream of a unit sits on these calls instead of the library's own, so
// that a signal that interrupts a transfer (the run's interrupt handler does
// not restart system calls) never shows as a failure of the file: writes go
// through the write loop of the platform layer, reads and seeks are repeated.
// The cookie keeps the descriptor and the system's reason for the first write
// that failed, which the stream itself forgets once its buffer is dropped.
// A stream closed to be deleted drops what it holds unwritten (`discard`):
// nothing would read it.
struct stream_cookie {
    int fd;
    int write_error = 0;
    bool discard = false;
};

ssize_t cookie_read(void* cookie, char* buffer, std::size_t n) {
    ssize_t got = 0;
    do {
        got = ::read(static_cast<stream_cookie*>(cookie)->fd, buffer, n);
    } while (got < 0 && errno == EINTR);
    return got;
}

// The library takes a short count as the failure, with errno as its reason.
// A full disk or quota while the run keeps earlier files of its outputs aside
// is met by letting go of those that can make room for this file, one at a
// time, and writing the rest again.
ssize_t cookie_write(void* cookie, const char* data, std::size_t n) {
    auto* c = static_cast<stream_cookie*>(cookie);
    if (c->discard) return static_cast<ssize_t>(n);
    std::size_t written = 0;
    int e = platform::write_all(c->fd, data, n, written);
    std::size_t done = written;
    while (e == ENOSPC || e == EDQUOT) {
        struct stat st {};
        if (::fstat(c->fd, &st) != 0) break;
        const file_identity failing{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        // The size the file has once the rest is written where it goes.
        const off_t at = ::lseek(c->fd, 0, SEEK_CUR);
        const std::uint64_t grows_to = std::max<std::uint64_t>(static_cast<std::uint64_t>(st.st_size),
                                                               static_cast<std::uint64_t>(std::max<off_t>(at, 0)) + (n - done));
        if (!let_go_of_an_earlier_file(failing, grows_to)) break;
        e = platform::write_all(c->fd, data + done, n - done, written);
        done += written;
    }
    if (e != 0) {
        if (c->write_error == 0) c->write_error = e;
        errno = e;
        return 0;
    }
    return static_cast<ssize_t>(n);
}

int cookie_seek(void* cookie, off64_t* offset, int whence) {
    const off64_t at = ::lseek64(static_cast<stream_cookie*>(cookie)->fd, *offset, whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

int cookie_close(void* cookie) {
    auto* c = static_cast<stream_cookie*>(cookie);
    const int rc = ::close(c->fd);
    delete c;
    return rc;
}

// A C stream on descriptor fd, which it owns from now on (closed with it);
// cookie receives the stream's cookie, valid until the stream is closed.
std::FILE* stream_on(int fd, const char* mode, stream_cookie*& cookie) {
    const cookie_io_functions_t calls{cookie_read, cookie_write, cookie_seek, cookie_close};
    cookie = new stream_cookie{fd};
    std::FILE* f = ::fopencookie(cookie, mode, calls);
    if (!f) {
        delete cookie;
        cookie = nullptr;
    }
    return f;
}

// Whole transfers of n bytes; an empty transfer always succeeds (and never
// hands a null pointer to the C library).
bool put_bytes(std::FILE* f, const void* data, std::size_t n) {
    return n == 0 || std::fwrite(data, 1, n, f) == n;
}
bool get_bytes(std::FILE* f, void* data, std::size_t n) {
    return n == 0 || std::fread(data, 1, n, f) == n;
}

// n bytes of pad (a blank or a zero byte), written a block at a time.
bool put_padding(std::FILE* f, char pad, std::int64_t n) {
    constexpr std::size_t block = 512;
    static const std::array<char, block> blanks = [] {
        std::array<char, block> b{};
        b.fill(' ');
        return b;
    }();
    static constexpr std::array<char, block> zeros{};
    const char* from = pad == ' ' ? blanks.data() : zeros.data();
    for (; n > 0; n -= static_cast<std::int64_t>(block)) {
        if (!put_bytes(f, from, static_cast<std::size_t>(std::min<std::int64_t>(n, block)))) return false;
    }
    return true;
}

// A device or a named pipe that the caller writes through, or one of the
// program's own descriptors (`own`): a stream that takes what it is given,
// with no start to go back to. Several units may write to it, as several
// programs may.
bool written_through(const struct stat& st, const open_request& request, bool own = false) {
    return request.write_through && request.action == open_action::write &&
           (own || S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
}

class unit_file {
public:
    unit_file(std::FILE* f, stream_cookie* cookie, const open_request& request, std::string name, bool scratch,
              const struct stat& st, bool own)
        : file_(f), cookie_(cookie), fd_(cookie->fd), name_(std::move(name)),
          full_name_(scratch ? std::string() : full_file_name(name_)),
          access_(request.access), form_(request.form), action_(request.action), recl_(request.recl),
          scratch_(scratch), regular_(S_ISREG(st.st_mode)), through_(written_through(st, request, own)),
          dev_(st.st_dev), ino_(st.st_ino) {}

    bool same_file(dev_t dev, ino_t ino) const { return dev == dev_ && ino == ino_; }
    file_identity identity() const {
        return {static_cast<std::uint64_t>(dev_), static_cast<std::uint64_t>(ino_)};
    }
    int descriptor() const { return fd_; }

    // ---- closing

    int close(close_status status) {
        if (status == close_status::remove || scratch_) return close_and_delete();
        // A failed flush keeps the unit, so that the caller can still close
        // it with delete.
        if (int s = flush(); s != io_ok) return s;
        std::FILE* f = file_.release();
        if (std::fclose(f) != 0) return fail(io_system_error, name_, errno);
        return io_ok;
    }

    int flush() {
        std::FILE* f = file_.get();
        if (std::fflush(f) != 0) return fail(status_from_errno(errno), name_, errno);
        // A write that failed earlier (a full disk, a file-size limit) leaves
        // the stream's error indicator set, even when what came after it
        // went to the buffer and was written: the file is not what was
        // written to it. The reason is that of the write that failed.
        if (std::ferror(f) || cookie_->write_error != 0) {
            return fail(io_system_error, name_, cookie_->write_error != 0 ? cookie_->write_error : EIO);
        }
        return io_ok;
    }

    // A write that the system refused (a full disk, a file-size limit) may
    // come to light in any later operation that empties the stream's buffer:
    // a write, a flush, a rewind or a positioning. Whichever operation fails
    // then, the report of its failure says which file could not be written
    // and why, as the run's error reports show the saved I/O message.
    void report_refused_write() const {
        if (cookie_ == nullptr || cookie_->write_error == 0) return;
        std::string text = "The system refused a write to file '" + name_ + "' (" +
                           std::string(std::strerror(cookie_->write_error)) + ").";
        if (text.size() > static_cast<std::size_t>(base::leniomsgstring)) {
            text.resize(static_cast<std::size_t>(base::leniomsgstring));
        }
        base::zvbas1_variables.iomsgstring = std::move(text);
    }

    // Whether the stream holds a failure: a write that the system refused (a
    // full disk, a file-size limit) or a transfer that failed. The stream
    // keeps it, so a close that keeps the file cannot succeed any more.
    bool stream_failed() const {
        return (cookie_ != nullptr && cookie_->write_error != 0) || (file_ && std::ferror(file_.get()) != 0);
    }

    // Closes without looking back: for resetting the table.
    void force_close() { file_.reset(); }

    bool closed() const { return !file_; }
    const std::string& name() const { return name_; }

    // ---- inquiry

    void describe(unit_inquiry& info) {
        info.exists = true;
        info.opened = true;
        info.named = !scratch_;
        info.name = name_;
        info.full_name = full_name_;
        info.access = access_;
        info.form = form_;
        info.action = action_;
        info.recl = recl_;
        info.size = size();
        info.position = tell();
        info.written_through = through_;
    }

    void describe(file_inquiry& info) {
        info.access = access_;
        info.form = form_;
        info.recl = recl_;
        info.size = size();
    }

    // ---- positioning

    int rewind() {
        // A device or a named pipe written to has no start to go back to:
        // what was written has gone to it.
        if (through_) {
            if (std::fflush(file_.get()) != 0) return fail(status_from_errno(errno), name_, errno);
            last_ = last_op::none;
            at_endfile_ = false;
            return io_ok;
        }
        if (!reposition(0)) return fail(io_system_error, name_, errno);
        at_endfile_ = false;
        return io_ok;
    }

    int backspace() {
        if (access_ != access_kind::sequential) return fail(io_wrong_access, name_);
        if (at_endfile_) {
            // Only the end of file is stepped back over: the next write appends.
            at_endfile_ = false;
            last_ = last_op::none;
            return io_ok;
        }
        std::int64_t pos = tell();
        if (pos < 0) return fail(io_system_error, name_, errno);
        if (pos == 0) return io_ok;
        return form_ == form_kind::formatted ? backspace_line(pos) : backspace_record(pos);
    }

    // Ends a sequential file at byte `offset` (0 .. its size) and leaves the
    // position there, so that the next record written goes at that place.
    int end_at(std::int64_t offset) {
        if (access_ != access_kind::sequential) return fail(io_wrong_access, name_);
        if (action_ == open_action::read) return fail(io_action_denied, name_);
        const std::int64_t bytes = size();
        if (offset < 0 || bytes < 0 || offset > bytes) return fail(io_bad_position, name_);
        if (std::fflush(file_.get()) != 0) return fail(status_from_errno(errno), name_, errno);
        size_known_ = false;
        if (::ftruncate(fd_, static_cast<off_t>(offset)) != 0)
            return fail(status_from_errno(errno), name_, errno);
        if (!reposition(offset)) return fail(io_system_error, name_, errno);
        at_endfile_ = false;
        return io_ok;
    }

    // ---- formatted sequential

    int read_line(std::string& line) {
        if (int s = check(access_kind::sequential, form_kind::formatted, true); s != io_ok) return s;
        line.clear();
        if (at_endfile_) return fail(io_end, name_);
        std::FILE* f = file_.get();
        // The line up to its line end in one call of the C library, which
        // scans the stream's buffer instead of taking one character at a
        // time; the buffer it fills is kept for the next line.
        const ssize_t got = ::getline(&line_buffer_.text, &line_buffer_.capacity, f);
        if (got < 0) {
            if (std::ferror(f)) return fail(io_system_error, name_, errno);
            at_endfile_ = true;
            std::clearerr(f);
            return fail(io_end, name_);
        }
        std::size_t length = static_cast<std::size_t>(got);
        if (length > 0 && line_buffer_.text[length - 1] == '\n') --length;
        line.assign(line_buffer_.text, length);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (recl_ > 0 && static_cast<std::int64_t>(line.size()) > recl_) return fail(io_record_too_long, name_);
        return io_ok;
    }

    int write_line(std::string_view line) {
        if (int s = check(access_kind::sequential, form_kind::formatted, false); s != io_ok) return s;
        if (recl_ > 0 && static_cast<std::int64_t>(line.size()) > recl_) return fail(io_record_too_long, name_);
        if (int s = begin_sequential_write(); s != io_ok) return s;
        std::FILE* f = file_.get();
        if (!put_bytes(f, line.data(), line.size()) || std::fputc('\n', f) == EOF)
            return fail(io_system_error, name_, errno);
        return io_ok;
    }

    // ---- unformatted sequential

    int read_record(std::vector<std::byte>* payload) {
        if (int s = check(access_kind::sequential, form_kind::unformatted, true); s != io_ok) return s;
        if (payload) payload->clear();
        if (at_endfile_) return fail(io_end, name_);
        const std::int64_t start = tell();
        std::int32_t length = 0;
        int s = read_marker(length);
        if (s == io_end) {
            at_endfile_ = true;
            return fail(io_end, name_);
        }
        if (s != io_ok) return restore(start, s);
        if (length < 0) return restore(start, io_corrupt_record);
        // A length read from the file is checked against the file before any
        // large storage is set aside for it; a short record that the file
        // cannot hold is caught by the read itself, without asking the system
        // for the file's size on every record.
        if (length > small_record_payload) {
            std::int64_t file_size = size();
            if (file_size >= 0 && start + 8 + static_cast<std::int64_t>(length) > file_size)
                return restore(start, io_corrupt_record);
        }
        if (payload) {
            payload->resize(static_cast<std::size_t>(length));
            if (!get_bytes(file_.get(), payload->data(), payload->size()))
                return restore(start, io_corrupt_record);
        } else if (!reposition(start + 4 + length)) {
            return restore(start, io_system_error);
        }
        last_ = last_op::reading;
        std::int32_t trailing = 0;
        s = read_marker(trailing);
        if (s != io_ok || trailing != length) return restore(start, io_corrupt_record);
        return io_ok;
    }

    int write_record(std::span<const std::byte> payload) {
        if (int s = check(access_kind::sequential, form_kind::unformatted, false); s != io_ok) return s;
        if (static_cast<std::int64_t>(payload.size()) > max_record_payload) return fail(io_record_too_long, name_);
        if (int s = begin_sequential_write(); s != io_ok) return s;
        std::array<std::byte, 4> marker{};
        put_le32(marker.data(), static_cast<std::int32_t>(payload.size()));
        std::FILE* f = file_.get();
        if (!put_bytes(f, marker.data(), 4) || !put_bytes(f, payload.data(), payload.size()) ||
            !put_bytes(f, marker.data(), 4))
            return fail(io_system_error, name_, errno);
        return io_ok;
    }

    // ---- direct access

    int read_direct(std::int64_t rec, std::span<std::byte> out) {
        const bool reading_on = last_ == last_op::reading;
        if (int s = check(access_kind::direct, form_, true); s != io_ok) return s;
        std::int64_t offset = 0;
        if (int s = record_offset(rec, offset); s != io_ok) return s;
        std::int64_t file_size = size();
        if (file_size < 0) return fail(io_system_error, name_, errno);
        if (offset >= file_size) return fail(io_end, name_);
        if (offset + recl_ > file_size) return fail(io_corrupt_record, name_);
        // The record after the one read last is read from the stream's
        // buffer, without positioning the stream again.
        if (!reading_on || direct_next_ != offset) {
            if (!reposition(offset)) return fail(io_system_error, name_, errno);
        }
        last_ = last_op::reading;
        direct_next_ = -1;
        if (!get_bytes(file_.get(), out.data(), out.size()))
            return fail(io_system_error, name_, errno);
        direct_next_ = offset + static_cast<std::int64_t>(out.size());
        return io_ok;
    }

    // Consecutive records from `rec` straight into `out` with as few system
    // calls as the system allows: as many whole records as `out` holds and
    // the file has. The C stream is left standing after the last of them, so
    // that a record read next comes from where a record-by-record read would
    // have left it.
    int read_direct_records(std::int64_t rec, std::span<std::byte> out, std::int64_t& records) {
        records = 0;
        if (int s = check(access_kind::direct, form_, true); s != io_ok) return s;
        std::int64_t offset = 0;
        if (int s = record_offset(rec, offset); s != io_ok) return s;
        // check() has handed anything written to the system, so the
        // descriptor reads what the stream would.
        const std::int64_t file_size = size();
        if (file_size < 0) return fail(io_system_error, name_, errno);
        const std::int64_t whole = file_size > offset ? (file_size - offset) / recl_ : 0;
        const std::int64_t want = std::min<std::int64_t>(whole, static_cast<std::int64_t>(out.size()) / recl_);
        const auto bytes = static_cast<std::size_t>(want * recl_);
        std::size_t done = 0;
        while (done < bytes) {
            const ssize_t got = read_at(out.data() + done, bytes - done, offset + static_cast<std::int64_t>(done));
            if (got < 0) return fail(io_system_error, name_, errno);
            if (got == 0) break;  // the file was cut since its size was taken
            done += static_cast<std::size_t>(got);
        }
        records = static_cast<std::int64_t>(done) / recl_;
        const std::int64_t end = offset + records * recl_;
        if (!reposition(end)) return fail(io_system_error, name_, errno);
        last_ = last_op::reading;
        direct_next_ = end;
        return io_ok;
    }

    int write_direct(std::int64_t rec, std::span<const std::byte> payload) {
        std::int64_t offset = 0;
        bool writing_on = false;
        if (int s = start_direct_write(rec, offset, writing_on); s != io_ok) return s;
        if (static_cast<std::int64_t>(payload.size()) > recl_) return fail(io_record_too_long, name_);
        if (!position_direct_write(offset, writing_on)) return fail(io_system_error, name_, errno);
        std::FILE* f = file_.get();
        const char pad = form_ == form_kind::formatted ? ' ' : '\0';
        if (!put_bytes(f, payload.data(), payload.size()) ||
            !put_padding(f, pad, recl_ - static_cast<std::int64_t>(payload.size())))
            return fail(io_system_error, name_, errno);
        direct_next_ = offset + recl_;
        return io_ok;
    }

    int write_direct_records(std::int64_t rec, std::span<const std::byte> records) {
        std::int64_t offset = 0;
        bool writing_on = false;
        if (int s = start_direct_write(rec, offset, writing_on); s != io_ok) return s;
        const auto bytes = static_cast<std::int64_t>(records.size());
        if (bytes == 0 || bytes % recl_ != 0) return fail(io_record_too_long, name_);
        if (!position_direct_write(offset, writing_on)) return fail(io_system_error, name_, errno);
        if (!put_bytes(file_.get(), records.data(), records.size())) return fail(io_system_error, name_, errno);
        direct_next_ = offset + bytes;
        return io_ok;
    }

    std::int64_t recl() const { return recl_; }
    form_kind form() const { return form_; }
    access_kind access() const { return access_; }

    // ---- stream

    int seek(std::int64_t offset) {
        if (access_ != access_kind::stream) return fail(io_wrong_access, name_);
        if (offset < 0) return fail(io_bad_position, name_);
        if (!reposition(offset)) return fail(io_system_error, name_, errno);
        return io_ok;
    }

    int position(std::int64_t& offset) {
        if (access_ != access_kind::stream) return fail(io_wrong_access, name_);
        offset = tell();
        return offset < 0 ? fail(io_system_error, name_, errno) : io_ok;
    }

    // Stream reads go to the descriptor at the counted position, past the C
    // stream: what the read buffer holds is copied, a transfer of at least a
    // buffer's length goes straight into the caller's memory, and a shorter
    // one fills the buffer with one system call.
    int read_stream(std::span<std::byte> out) {
        if (int s = check(access_kind::stream, form_kind::unformatted, true); s != io_ok) return s;
        // A read of nothing succeeds wherever the position is (and an empty
        // span may hold no storage to copy to).
        if (out.empty()) return io_ok;
        std::size_t done = 0;
        const std::int64_t held_end = read_at_ + static_cast<std::int64_t>(read_len_);
        if (position_ >= read_at_ && position_ < held_end) {
            const auto from = static_cast<std::size_t>(position_ - read_at_);
            done = std::min(out.size(), read_len_ - from);
            std::memcpy(out.data(), read_buffer_.data() + from, done);
        }
        while (done < out.size()) {
            const std::size_t want = out.size() - done;
            const std::int64_t at = position_ + static_cast<std::int64_t>(done);
            ssize_t got = 0;
            if (want >= read_buffer_bytes) {
                got = read_at(out.data() + done, want, at);
                if (got > 0) done += static_cast<std::size_t>(got);
            } else {
                read_buffer_.resize(read_buffer_bytes);
                read_len_ = 0;
                got = read_at(read_buffer_.data(), read_buffer_.size(), at);
                if (got > 0) {
                    read_at_ = at;
                    read_len_ = static_cast<std::size_t>(got);
                    const std::size_t n = std::min(want, read_len_);
                    std::memcpy(out.data() + done, read_buffer_.data(), n);
                    done += n;
                }
            }
            if (got <= 0) {
                const int e = errno;
                position_ = at;
                return got < 0 ? fail(io_system_error, name_, e) : fail(io_end, name_);
            }
        }
        position_ += static_cast<std::int64_t>(out.size());
        return io_ok;
    }

    int write_stream(std::span<const std::byte> data) {
        if (int s = check(access_kind::stream, form_kind::unformatted, false); s != io_ok) return s;
        if (!put_bytes(file_.get(), data.data(), data.size())) {
            const int e = errno;
            stdio_at_position_ = false;
            return fail(io_system_error, name_, e);
        }
        position_ += static_cast<std::int64_t>(data.size());
        return io_ok;
    }

    // Size of the file, as size() gives it.
    int file_size(std::int64_t& bytes) {
        bytes = size();
        return bytes < 0 ? fail(io_system_error, name_, errno) : io_ok;
    }

private:
    enum class last_op { none, reading, writing };

    // The checks of a direct write from record rec on, and where it goes;
    // writing_on tells whether the transfer before was a write.
    int start_direct_write(std::int64_t rec, std::int64_t& offset, bool& writing_on) {
        writing_on = last_ == last_op::writing;
        if (int s = check(access_kind::direct, form_, false); s != io_ok) return s;
        return record_offset(rec, offset);
    }

    // A record right after the one written last goes to the stream's buffer
    // behind it: positioning the stream would hand the buffer to the system
    // and read the block at the new place, for every record.
    bool position_direct_write(std::int64_t offset, bool writing_on) {
        if ((!writing_on || direct_next_ != offset) && !reposition(offset)) return false;
        last_ = last_op::writing;
        direct_next_ = -1;
        return true;
    }

    // Checks that the operation fits the connection and turns the C stream
    // round between reading and writing, which it needs a seek for.
    int check(access_kind access, form_kind form, bool reading) {
        if (access != access_ || form != form_) return fail(io_wrong_access, name_);
        if (reading && action_ == open_action::write) return fail(io_action_denied, name_);
        if (!reading && action_ == open_action::read) return fail(io_action_denied, name_);
        if (int s = refused_write(); s != io_ok) return s;
        // Any writing may change the size and what the read buffer holds.
        if (!reading) {
            size_known_ = false;
            read_len_ = 0;
        }
        const last_op want = reading ? last_op::reading : last_op::writing;
        if (last_ != want && last_ != last_op::none) {
            std::int64_t pos = tell();
            if (pos < 0 || !reposition(pos)) return fail(io_system_error, name_, errno);
        }
        // The C stream, which writes a stream file, is moved to the counted
        // position only when it is to write there.
        if (access_ == access_kind::stream && !reading && !stdio_at_position_) {
            if (::fseeko(file_.get(), static_cast<off_t>(position_), SEEK_SET) != 0)
                return fail(io_system_error, name_, errno);
            stdio_at_position_ = true;
        }
        last_ = want;
        return io_ok;
    }

    // Once the system has refused a write to the file (a full disk, a
    // file-size limit), whichever operation brought it to light, the file is
    // not what was written to it: every later transfer fails with the reason
    // of that write (as do a flush and a close that keeps the file), so that
    // no failure passes unseen and nothing is read back from a file that
    // lacks what was written. Positioning is left as it was: a close that
    // deletes the file rewinds it first.
    int refused_write() const {
        if (cookie_ == nullptr || cookie_->write_error == 0) return io_ok;
        return fail(io_system_error, name_, cookie_->write_error);
    }

    // The first write after reading or positioning ends the file where the
    // new record goes, so that no stale records remain after it.
    int begin_sequential_write() {
        if (at_endfile_) at_endfile_ = false;
        // A stream written through takes each line after the last: there is
        // nothing after the position to cut off.
        if (!writing_since_position_ && !through_) {
            std::int64_t pos = tell();
            if (pos < 0 || std::fflush(file_.get()) != 0) return fail(io_system_error, name_, errno);
            struct stat st {};
            if (::fstat(fd_, &st) != 0) return fail(io_system_error, name_, errno);
            if (st.st_size > pos && ::ftruncate(fd_, pos) != 0)
                return fail(status_from_errno(errno), name_, errno);
            writing_since_position_ = true;
        }
        return io_ok;
    }

    int close_and_delete() {
        // What the stream holds unwritten is not written: the file goes. (A
        // device written to stays, and takes what it was given.)
        if ((regular_ && !through_) || scratch_) cookie_->discard = true;
        // A scratch file's name was removed when it was created; a device, a
        // named pipe or a descriptor of the program's written through, or
        // the link that leads to it, is not the run's to remove.
        if (scratch_ || !regular_ || through_) {
            file_.reset();
            return io_ok;
        }
        // Delete only the file this unit has open, never another file (or a
        // link) that has taken its name since. The name is the one it was
        // opened by: where the current folder is reached through another
        // mount than its full path, the full path names another file.
        struct stat st {};
        const int found = ::lstat(name_.c_str(), &st);
        const int e = errno;
        file_.reset();
        if (found != 0) return e == ENOENT ? io_ok : fail(status_from_errno(e), name_, e);
        if (!same_file(st.st_dev, st.st_ino)) return fail(io_delete_refused, name_);
        if (::unlink(name_.c_str()) != 0) return fail(status_from_errno(errno), name_, errno);
        return io_ok;
    }

    int backspace_line(std::int64_t pos) {
        // The line before `pos` ends at pos-1 with its line feed (or without
        // one, when it is the last line); find the line feed before that.
        std::int64_t end = pos;
        std::array<char, 4096> chunk{};
        if (!reposition(end - 1)) return fail(io_system_error, name_, errno);
        if (std::fgetc(file_.get()) == '\n') --end;
        std::int64_t start = 0;
        for (std::int64_t hi = end; hi > 0;) {
            std::int64_t lo = std::max<std::int64_t>(0, hi - static_cast<std::int64_t>(chunk.size()));
            auto n = static_cast<std::size_t>(hi - lo);
            if (!reposition(lo) || std::fread(chunk.data(), 1, n, file_.get()) != n)
                return fail(io_system_error, name_, errno);
            bool found = false;
            for (std::size_t i = n; i-- > 0;) {
                if (chunk[i] == '\n') {
                    start = lo + static_cast<std::int64_t>(i) + 1;
                    found = true;
                    break;
                }
            }
            if (found) break;
            hi = lo;
        }
        if (!reposition(start)) return fail(io_system_error, name_, errno);
        return io_ok;
    }

    int backspace_record(std::int64_t pos) {
        if (pos < 8) return restore(pos, io_corrupt_record);
        std::int32_t length = 0;
        if (!reposition(pos - 4) || read_marker(length) != io_ok) return restore(pos, io_corrupt_record);
        if (length < 0 || static_cast<std::int64_t>(length) + 8 > pos) return restore(pos, io_corrupt_record);
        const std::int64_t start = pos - 8 - length;
        std::int32_t leading = 0;
        if (!reposition(start) || read_marker(leading) != io_ok || leading != length)
            return restore(pos, io_corrupt_record);
        if (!reposition(start)) return fail(io_system_error, name_, errno);
        return io_ok;
    }

    int read_marker(std::int32_t& value) {
        std::array<std::byte, 4> bytes{};
        std::size_t n = std::fread(bytes.data(), 1, 4, file_.get());
        if (n == 4) {
            value = get_le32(bytes.data());
            return io_ok;
        }
        if (std::ferror(file_.get())) return io_system_error;
        std::clearerr(file_.get());
        return n == 0 ? io_end : io_corrupt_record;
    }

    int record_offset(std::int64_t rec, std::int64_t& offset) {
        if (rec < 1 || rec - 1 > (std::numeric_limits<std::int64_t>::max() - recl_) / recl_)
            return fail(io_bad_record_number, name_);
        offset = (rec - 1) * recl_;
        return io_ok;
    }

    // Puts the position back where an operation that failed began.
    int restore(std::int64_t pos, int status) {
        reposition(pos);
        return fail(status, name_);
    }

    bool reposition(std::int64_t pos) {
        writing_since_position_ = false;
        direct_next_ = -1;
        if (access_ == access_kind::stream) {
            // What the C stream holds written reaches the file, where the
            // reads look for it.
            const bool flushed = last_ != last_op::writing || std::fflush(file_.get()) == 0;
            last_ = last_op::none;
            stdio_at_position_ = false;
            position_ = pos;
            return flushed;
        }
        last_ = last_op::none;
        return ::fseeko(file_.get(), static_cast<off_t>(pos), SEEK_SET) == 0;
    }

    // The position of a stream file is counted by its transfers, so that
    // reading a file record by record does not ask the system for it.
    std::int64_t tell() {
        if (access_ == access_kind::stream) return position_;
        return static_cast<std::int64_t>(::ftello(file_.get()));
    }

    // pread, repeated when a signal interrupts it.
    ssize_t read_at(std::byte* into, std::size_t n, std::int64_t at) {
        ssize_t got = 0;
        do {
            got = ::pread(fd_, into, n, static_cast<off_t>(at));
        } while (got < 0 && errno == EINTR);
        return got;
    }

    // The size is asked of the system once for a run of reads: only this
    // unit's writes change it while the file is open. What the stream holds
    // is handed to the system first; a write that the system refuses then
    // is kept by the stream, and the unit's next transfer, flush or close
    // that keeps the file fails with its reason (refused_write).
    std::int64_t size() {
        if (last_ == last_op::writing) {
            size_known_ = false;
            std::fflush(file_.get());
        }
        if (size_known_) return size_;
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return -1;
        size_ = static_cast<std::int64_t>(st.st_size);
        size_known_ = last_ != last_op::writing;
        return size_;
    }

    std::unique_ptr<std::FILE, file_closer> file_;
    stream_cookie* cookie_;  // owned by file_
    int fd_;                 // the descriptor under file_
    std::string name_;
    std::string full_name_;
    access_kind access_;
    form_kind form_;
    open_action action_;
    std::int64_t recl_;
    bool scratch_;
    bool regular_;  // false for a device opened for writing: never deleted
    bool through_;  // a device or a named pipe written to (see written_through)
    dev_t dev_;
    ino_t ino_;
    last_op last_ = last_op::none;
    bool writing_since_position_ = false;  // sequential writes since the last positioning
    bool at_endfile_ = false;              // a sequential read met the end of file
    std::int64_t position_ = 0;            // of a stream file: the next transfer's offset
    bool stdio_at_position_ = true;        // the C stream of a stream file stands there
    std::int64_t direct_next_ = -1;        // of a direct file: where the C stream stands after
                                           // the last record transferred, -1 when not known
    std::vector<std::byte> read_buffer_;   // a stream file's bytes from offset read_at_
    std::int64_t read_at_ = 0;
    std::size_t read_len_ = 0;             // how many of them hold the file's bytes
    std::int64_t size_ = 0;                // the file's size, when size_known_
    bool size_known_ = false;
    // The C library's line buffer of a formatted file's reads.
    struct line_buffer {
        char* text = nullptr;
        std::size_t capacity = 0;
        line_buffer() = default;
        line_buffer(const line_buffer&) = delete;
        line_buffer& operator=(const line_buffer&) = delete;
        ~line_buffer() { std::free(text); }
    } line_buffer_;
};

std::map<int, std::unique_ptr<unit_file>>& table() {
    static std::map<int, std::unique_ptr<unit_file>> units;
    return units;
}

unit_file* connected(int unit) {
    auto it = table().find(unit);
    return it == table().end() ? nullptr : it->second.get();
}

int connected_unit_of(dev_t dev, ino_t ino) {
    for (auto& [unit, file] : table())
        if (file->same_file(dev, ino)) return unit;
    return -1;
}

// Runs `op` on the file connected to `unit`, or reports that there is none.
template <typename Op>
int with_unit(int unit, Op op) {
    if (unit < 0) return fail(io_bad_unit);
    unit_file* file = connected(unit);
    if (!file) return fail(io_not_connected);
    const int status = op(*file);
    if (status != io_ok && status != io_end) file->report_refused_write();
    return status;
}

std::string scratch_directory(const open_request& request) {
    if (!request.scratch_dir.empty()) return request.scratch_dir;
    const char* temp = std::getenv("TEMP");
    return (temp && *temp) ? std::string(temp) : std::string("/tmp");
}

int check_spec(const open_request& request) {
    if (request.access == access_kind::stream && request.form == form_kind::formatted) return io_bad_specifier;
    if (request.access == access_kind::direct) return request.recl > 0 ? io_ok : io_bad_specifier;
    if (request.recl < 0) return io_bad_specifier;
    if (request.recl > 0 && request.form == form_kind::unformatted) return io_bad_specifier;
    return io_ok;
}

// A named pipe or socket could make the open or a read wait for ever, and so
// could a device that is read (a terminal); only a device written to, such
// as /dev/null, is opened, and a named pipe only where the caller writes
// through it (open_request::write_through). Directories are left to the
// caller's own test.
bool refused_special(const struct stat& st, const open_request& request) {
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return false;
    if (S_ISSOCK(st.st_mode)) return true;
    if (S_ISFIFO(st.st_mode)) return !(request.write_through && request.action == open_action::write);
    return request.action != open_action::write;
}

// The C stream's mode for the descriptor's access mode.
const char* stdio_mode(int access_mode) {
    switch (access_mode) {
        case O_RDONLY: return "rb";
        case O_WRONLY: return "wb";
        default: return "r+b";
    }
}

}  // namespace

std::string io_status_text(int status) {
    switch (status) {
        case io_ok: return "No error";
        case io_end: return "End of file";
        case io_bad_unit: return "Invalid unit number";
        case io_not_connected: return "No file is connected to the unit";
        case io_unit_connected: return "The unit is already connected to a file";
        case io_file_connected: return "The file is already connected to another unit";
        case io_bad_specifier: return "Invalid combination of open specifiers";
        case io_file_not_found: return "File does not exist";
        case io_file_exists: return "File already exists";
        case io_is_directory: return "The name is that of a directory";
        case io_permission_denied: return "Permission denied";
        case io_system_error: return "Operating system error";
        case io_wrong_access: return "Operation not allowed for the file's access or form";
        case io_action_denied: return "Operation not allowed by the file's action";
        case io_record_too_long: return "Record too long";
        case io_corrupt_record: return "Corrupt record";
        case io_bad_record_number: return "Invalid record number";
        case io_bad_position: return "Invalid file position";
        case io_delete_refused: return "File not deleted: its name now names another file";
        case io_not_regular_file: return "The name is not that of a regular file";
        default: return "Unknown I/O status " + std::to_string(status);
    }
}

std::string system_reason(int system_errno) {
    std::string text = std::strerror(system_errno);
    if (system_errno == EMFILE) text += ": the limit of open files of a process (ulimit -n) is reached";
    if (system_errno == ENFILE) text += ": the system's limit of open files is reached";
    return text;
}

const std::string& last_io_message() { return message(); }

int own_descriptor_named(std::string_view name) {
    const fs::path own = fs::path("/proc") / std::to_string(::getpid()) / "fd";
    const fs::path tasks = fs::path("/proc") / std::to_string(::getpid()) / "task";
    std::error_code ec;
    fs::path at = fs::absolute(std::string(trimmed(name)), ec);
    if (ec || at.empty()) return -1;
    // Link by link, as far as the system follows them.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return -1;
        const fs::path folder = fs::canonical(at.parent_path(), ec);
        if (!ec && (folder == own || (folder.filename() == "fd" && folder.parent_path().parent_path() == tasks))) {
            const std::string number = at.filename().string();
            if (number.empty() || number.size() > 9 ||
                !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                return -1;
            }
            return std::stoi(number);
        }
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) return -1;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return -1;
}

int open_unit(int unit, const open_request& request) {
    if (unit < 0) return fail(io_bad_unit);
    if (connected(unit)) return fail(io_unit_connected, connected(unit)->name());
    if (int s = check_spec(request); s != io_ok) return fail(s, trimmed(request.name));

    const int access_flags = request.action == open_action::read    ? O_RDONLY
                             : request.action == open_action::write ? O_WRONLY
                                                                 : O_RDWR;
    int fd = -1;
    std::string name;
    bool fifo_written = false;  // the name leads to a named pipe, to be written
    const bool scratch = request.status == open_status::scratch;
    // The name stands for the program's own descriptor own_fd.
    const int own_fd = request.write_through && request.action == open_action::write && !scratch
                           ? own_descriptor_named(trimmed(request.name))
                           : -1;
    const bool own = own_fd >= 0;
    if (scratch) {
        std::string pattern = (fs::path(scratch_directory(request)) / "brantel-scratch-XXXXXX").string();
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) return fail(status_from_errno(errno), pattern, errno);
        // Nameless from now on: gone when closed, whatever happens to the
        // process. The descriptor reads and writes; the action asked is
        // enforced on every transfer.
        ::unlink(pattern.c_str());
    } else if (own) {
        // The program's own descriptor, shared: what the unit writes goes
        // where the descriptor's other writes go, at the same position.
        name = std::string(trimmed(request.name));
        const int mode = ::fcntl(own_fd, F_GETFL);
        if (mode < 0 || (mode & O_ACCMODE) == O_RDONLY) return fail(io_not_regular_file, name);
        fd = ::fcntl(own_fd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return fail(status_from_errno(errno), name, errno);
    } else {
        name = std::string(trimmed(request.name));
        if (name.empty() || name.find('\0') != std::string::npos) return fail(io_bad_specifier, name);
        // A file connected to another unit is refused before anything could
        // empty it.
        struct stat st {};
        if ((request.no_follow ? ::lstat(name.c_str(), &st) : ::stat(name.c_str(), &st)) == 0) {
            if (request.no_follow && S_ISLNK(st.st_mode)) return fail(io_not_regular_file, name);
            if (refused_special(st, request)) return fail(io_not_regular_file, name);
            if (!written_through(st, request) && connected_unit_of(st.st_dev, st.st_ino) >= 0) {
                return fail(io_file_connected, name);
            }
            fifo_written = S_ISFIFO(st.st_mode) && request.write_through;
        }
        // Without delay, so that a named pipe put in place since the test
        // above cannot make the open wait; it is refused below. A named pipe
        // that the caller writes is opened write-only and waits for its
        // reader, as any writer of it does.
        int flags = access_flags | O_CLOEXEC | (fifo_written ? 0 : O_NONBLOCK) | (request.no_follow ? O_NOFOLLOW : 0);
        switch (request.status) {
            case open_status::old_file: break;
            case open_status::new_file: flags |= O_CREAT | O_EXCL; break;
            case open_status::replace: flags |= O_CREAT | O_TRUNC; break;
            case open_status::unknown: flags |= O_CREAT; break;
            case open_status::scratch: break;
        }
        // A file to be written is opened for reading too where the system
        // allows it, so that backspacing (which reads) works on it as well.
        if (request.action == open_action::write && !fifo_written) {
            fd = ::open(name.c_str(), (flags & ~O_ACCMODE) | O_RDWR, 0666);
            if (fd < 0 && (errno == EACCES || errno == EPERM)) fd = ::open(name.c_str(), flags, 0666);
        } else {
            fd = ::open(name.c_str(), flags, 0666);
        }
        // A link put in the name's place since the test above.
        if (fd < 0 && request.no_follow && errno == ELOOP) return fail(io_not_regular_file, name, errno);
        if (fd < 0) return fail(status_from_errno(errno), name, errno);
    }

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        return fail(io_system_error, name, e);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(io_is_directory, name);
    }
    // A named pipe put in place since the test above, opened without waiting
    // (and so for reading too), is refused as well.
    if (!own && (refused_special(st, request) || (S_ISFIFO(st.st_mode) && !fifo_written))) {
        ::close(fd);
        return fail(io_not_regular_file, name);
    }
    if (const int fl = ::fcntl(fd, F_GETFL); fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
        int e = errno;
        ::close(fd);
        return fail(io_system_error, name, e);
    }
    if (!written_through(st, request, own) && connected_unit_of(st.st_dev, st.st_ino) >= 0) {
        ::close(fd);
        return fail(io_file_connected, name);
    }
    stream_cookie* cookie = nullptr;
    std::FILE* f = stream_on(fd, stdio_mode(::fcntl(fd, F_GETFL) & O_ACCMODE), cookie);
    if (!f) {
        int e = errno;
        ::close(fd);
        return fail(io_system_error, name, e);
    }
    table()[unit] = std::make_unique<unit_file>(f, cookie, request, name, scratch, st, own);
    return io_ok;
}

int close_unit(int unit, close_status status) {
    if (unit < 0) return fail(io_bad_unit);
    auto it = table().find(unit);
    if (it == table().end()) return fail(io_not_connected);
    int s = it->second->close(status);
    // A keep that could not write the buffered data leaves the unit connected.
    if (s == io_ok || status == close_status::remove || it->second->closed()) table().erase(it);
    return s;
}

int flush_unit(int unit) {
    return with_unit(unit, [](unit_file& f) { return f.flush(); });
}

bool close_can_be_retried(int unit) {
    const unit_file* file = unit >= 0 ? connected(unit) : nullptr;
    return file != nullptr && !file->stream_failed();
}

void reset_units() {
    for (auto& [unit, file] : table()) file->force_close();
    table().clear();
    message().clear();
}

int inquire_unit(int unit, unit_inquiry& info) {
    info = unit_inquiry{};
    info.exists = unit >= 0;
    if (unit_file* file = info.exists ? connected(unit) : nullptr) file->describe(info);
    return io_ok;
}

int unit_identity(int unit, file_identity& identity) {
    return with_unit(unit, [&](unit_file& f) {
        identity = f.identity();
        return io_ok;
    });
}

int unit_descriptor(int unit, int& fd) {
    return with_unit(unit, [&](unit_file& f) {
        fd = f.descriptor();
        return io_ok;
    });
}

std::string full_file_name(const std::string& name) {
    std::error_code ec;
    fs::path p = platform::absolute_name(name);
    const bool climbs = std::any_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
    if (!climbs || p.filename().empty() || p.filename() == "." || p.filename() == "..") {
        return p.lexically_normal().string();
    }
    const fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
    return ec ? p.lexically_normal().string() : (folder / p.filename()).string();
}

int inquire_file(std::string_view name, file_inquiry& info) {
    info = file_inquiry{};
    std::string trimmed_name(trimmed(name));
    if (trimmed_name.empty() || trimmed_name.find('\0') != std::string::npos) return io_ok;
    info.full_name = full_file_name(trimmed_name);
    struct stat st {};
    if (::stat(trimmed_name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return io_ok;
    info.exists = true;
    info.size = static_cast<std::int64_t>(st.st_size);
    info.unit = connected_unit_of(st.st_dev, st.st_ino);
    info.opened = info.unit >= 0;
    if (info.opened) connected(info.unit)->describe(info);
    return io_ok;
}

int rewind_unit(int unit) {
    return with_unit(unit, [](unit_file& f) { return f.rewind(); });
}

int end_file_at(int unit, std::int64_t offset) {
    return with_unit(unit, [&](unit_file& f) { return f.end_at(offset); });
}

int backspace_unit(int unit) {
    return with_unit(unit, [](unit_file& f) { return f.backspace(); });
}

int read_line(int unit, std::string& line) {
    return with_unit(unit, [&](unit_file& f) { return f.read_line(line); });
}

int write_line(int unit, std::string_view line) {
    return with_unit(unit, [&](unit_file& f) { return f.write_line(line); });
}

int read_record(int unit, std::vector<std::byte>& payload) {
    return with_unit(unit, [&](unit_file& f) { return f.read_record(&payload); });
}

int skip_record(int unit) {
    return with_unit(unit, [](unit_file& f) { return f.read_record(nullptr); });
}

int write_record(int unit, std::span<const std::byte> payload) {
    return with_unit(unit, [&](unit_file& f) { return f.write_record(payload); });
}

int read_direct(int unit, std::int64_t rec, std::vector<std::byte>& record) {
    return with_unit(unit, [&](unit_file& f) {
        record.clear();
        if (f.access() != access_kind::direct) return fail(io_wrong_access);
        std::vector<std::byte> buffer(static_cast<std::size_t>(f.recl()));
        int s = f.read_direct(rec, buffer);
        if (s == io_ok) record = std::move(buffer);
        return s;
    });
}

int read_direct_records(int unit, std::int64_t rec, std::span<std::byte> out, std::int64_t& records) {
    records = 0;
    return with_unit(unit, [&](unit_file& f) {
        if (f.access() != access_kind::direct) return fail(io_wrong_access);
        return f.read_direct_records(rec, out, records);
    });
}

int write_direct(int unit, std::int64_t rec, std::span<const std::byte> payload) {
    return with_unit(unit, [&](unit_file& f) { return f.write_direct(rec, payload); });
}

int read_direct_text(int unit, std::int64_t rec, std::string& record) {
    return with_unit(unit, [&](unit_file& f) {
        record.clear();
        if (f.access() != access_kind::direct || f.form() != form_kind::formatted)
            return fail(io_wrong_access);
        std::string buffer(static_cast<std::size_t>(f.recl()), ' ');
        int s = f.read_direct(rec, std::as_writable_bytes(std::span<char>(buffer.data(), buffer.size())));
        if (s == io_ok) record = std::move(buffer);
        return s;
    });
}

int write_direct_records(int unit, std::int64_t rec, std::span<const std::byte> records) {
    return with_unit(unit, [&](unit_file& f) {
        if (f.access() != access_kind::direct) return fail(io_wrong_access);
        return f.write_direct_records(rec, records);
    });
}

int write_direct_text(int unit, std::int64_t rec, std::string_view text) {
    return with_unit(unit, [&](unit_file& f) {
        if (f.form() != form_kind::formatted) return fail(io_wrong_access);
        return f.write_direct(rec, as_bytes(text));
    });
}

int seek_stream(int unit, std::int64_t offset) {
    return with_unit(unit, [&](unit_file& f) { return f.seek(offset); });
}

int stream_position(int unit, std::int64_t& offset) {
    return with_unit(unit, [&](unit_file& f) { return f.position(offset); });
}

int unit_size(int unit, std::int64_t& bytes) {
    return with_unit(unit, [&](unit_file& f) { return f.file_size(bytes); });
}

int read_stream(int unit, std::span<std::byte> out) {
    return with_unit(unit, [&](unit_file& f) { return f.read_stream(out); });
}

int write_stream(int unit, std::span<const std::byte> data) {
    return with_unit(unit, [&](unit_file& f) { return f.write_stream(data); });
}

}  // namespace files
