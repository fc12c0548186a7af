#include "app/JournalWriter.h"

#include "app/StateFolder.h"
#include "db/ChangeJournal.h"
#include "io/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace korvex {
namespace {

// How long a journal that could not be written waits before it is tried
// again when no new change comes to try it sooner.
constexpr auto kRetryAfter = std::chrono::seconds(1);

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString Unkept(const QString& why)
{
    return QStringLiteral("Changes are not being kept against a crash: %1").arg(why);
}

QString WriteAllAt(int fd, std::span<const std::uint8_t> bytes, off_t at)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return SystemReason(errno);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        at += written;
    }
    if (::fdatasync(fd) != 0 && errno != EINVAL)
        return SystemReason(errno);
    return {};
}

struct StartJob {
    QString path;
    JournalHead head;
};
// A change as the window's thread hands it over: the ranges' bytes in one
// buffer, so that a step of thousands of ranges costs a few allocations
// rather than two for each range. The writer's thread makes the entry.
struct AppendJob {
    JournalEntryType type = JournalEntryType::Step;
    std::uint8_t kind = 0;
    std::int64_t madeAtMs = 0;
    std::string label;
    bool reversed = false;  // a step written with each range's bytes before and after swapped
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> lengths;
    std::vector<std::uint8_t> bytes;  // each range's bytes before, then after

    JournalEntry Entry() const
    {
        JournalEntry entry{type, kind, madeAtMs, label, {}};
        entry.ranges.reserve(offsets.size());
        auto at = bytes.begin();
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            const auto length = static_cast<std::ptrdiff_t>(lengths[i]);
            std::vector<std::uint8_t> before(at, at + length);
            std::vector<std::uint8_t> after(at + length, at + 2 * length);
            at += 2 * length;
            if (reversed)
                std::swap(before, after);
            entry.ranges.push_back({offsets[i], std::move(before), std::move(after)});
        }
        return entry;
    }
};
struct RemoveJob {};
// A change that could not be handed over.
struct LostJob {};
using Job = std::variant<StartJob, AppendJob, RemoveJob, LostJob>;

// The journal file as the writer's thread keeps it. Bytes not yet on disk are
// held until they are: a write that failed is taken back to the last whole
// entry and tried again with what came after it, so that the journal never
// has a gap between its entries.
class JournalFile {
public:
    explicit JournalFile(QString folder) : folder_(std::move(folder)) {}
    ~JournalFile() { Close(); }

    void Take(Job job)
    {
        if (auto* start = std::get_if<StartJob>(&job)) {
            // A journal kept under another name goes; one under the same
            // name is replaced whole when the new one is written.
            Close();
            if (!path_.isEmpty() && path_ != start->path)
                QFile::remove(path_);
            path_ = std::move(start->path);
            unwritten_ = EncodeJournalHead(start->head);
            fresh_ = true;
            stopped_ = false;
        } else if (auto* append = std::get_if<AppendJob>(&job)) {
            if (path_.isEmpty() || stopped_)
                return;
            const std::vector<std::uint8_t> entry = EncodeJournalEntry(append->Entry());
            unwritten_.insert(unwritten_.end(), entry.begin(), entry.end());
        } else if (std::holds_alternative<LostJob>(job)) {
            StopAppending();
        } else {
            Close();
            if (!path_.isEmpty())
                QFile::remove(path_);
            path_.clear();
            unwritten_.clear();
            fresh_ = false;
            stopped_ = false;
        }
    }

    // A change was lost on its way (no memory to take it): the journal ends
    // with what it holds, for an entry after a missing one could not be
    // played, until it is begun again.
    void StopAppending() { stopped_ = true; }

    // Puts what is held on disk: empty when it is there (or nothing was
    // held), otherwise why not.
    QString WriteOut()
    {
        QString why;
        if (!unwritten_.empty())
            why = fresh_ ? WriteWhole() : Append();
        if (why.isEmpty() && stopped_)
            why = QStringLiteral("a change could not be taken (out of memory)");
        return why;
    }

    bool HoldsUnwritten() const { return !unwritten_.empty(); }

private:
    // A journal begun anew appears whole or not at all: a file cut inside
    // its head could not be read back.
    QString WriteWhole()
    {
        if (const QString why = MakePrivateFolder(folder_); !why.isEmpty())
            return why;
        const QByteArrayView bytes(reinterpret_cast<const char*>(unwritten_.data()),
                                   static_cast<qsizetype>(unwritten_.size()));
        if (const QString why = WriteFileAtomically(path_, bytes); !why.isEmpty())
            return why;
        fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0)
            return SystemReason(errno);
        length_ = static_cast<off_t>(unwritten_.size());
        unwritten_.clear();
        fresh_ = false;
        return {};
    }

    QString Append()
    {
        if (const QString why = WriteAllAt(fd_, unwritten_, length_); !why.isEmpty()) {
            // A part of an entry written is cut away again. Should that fail
            // too, the next try writes over it from the same place, with at
            // least as many bytes.
            [[maybe_unused]] const int cut = ::ftruncate(fd_, length_);
            return why;
        }
        length_ += static_cast<off_t>(unwritten_.size());
        unwritten_.clear();
        return {};
    }

    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        length_ = 0;
    }

    QString folder_;
    QString path_;
    int fd_ = -1;
    off_t length_ = 0;
    std::vector<std::uint8_t> unwritten_;
    bool fresh_ = false;  // the file is to be written whole, head first
    bool stopped_ = false;  // no entry is appended until the journal is begun again
};

// Which of the image's steps each step of the journal stands for, so that an
// undo or redo is written as one only when the journal holds the step it
// takes back or makes again. A step made before the journal began (before
// the last save) is not in it: undoing it is written as a step of its own
// that writes the bytes back, and redoing it as that step again.
class StepMirror {
public:
    struct Told {
        JournalEntryType type;
        bool reversed = false;  // a step written with its ranges' bytes swapped
    };

    void JournalStarted()
    {
        journal_.clear();
        journalDone_ = 0;
    }

    Told NewStep()
    {
        image_.resize(imageDone_);
        image_.push_back(nextId_++);
        ++imageDone_;
        return Push(image_.back(), false);
    }

    Told Undone()
    {
        const std::uint64_t step = imageDone_ > 0 ? image_[--imageDone_] : nextId_++;
        if (journalDone_ > 0 && journal_[journalDone_ - 1] == step) {
            --journalDone_;
            return {JournalEntryType::Undo};
        }
        return Push(kNoImageStep, true);
    }

    Told Redone()
    {
        const std::uint64_t step = imageDone_ < image_.size() ? image_[imageDone_++] : nextId_++;
        if (journalDone_ < journal_.size() && journal_[journalDone_] == step) {
            ++journalDone_;
            return {JournalEntryType::Redo};
        }
        return Push(step, false);
    }

private:
    static constexpr std::uint64_t kNoImageStep = 0;

    Told Push(std::uint64_t step, bool reversed)
    {
        journal_.resize(journalDone_);
        journal_.push_back(step);
        ++journalDone_;
        return {JournalEntryType::Step, reversed};
    }

    // Every step is known by a number of its own; the image's steps as the
    // door told them, and the journal's, each with those done before the
    // rest.
    std::vector<std::uint64_t> image_;
    std::size_t imageDone_ = 0;
    std::vector<std::uint64_t> journal_;
    std::size_t journalDone_ = 0;
    std::uint64_t nextId_ = 1;
};

AppendJob JobFor(const ImageChange& change, StepMirror::Told told)
{
    AppendJob job;
    job.type = told.type;
    job.kind = static_cast<std::uint8_t>(change.kind);
    job.madeAtMs = QDateTime::currentMSecsSinceEpoch();
    job.label = change.label;
    job.reversed = told.reversed;
    if (told.type != JournalEntryType::Step)
        return job;  // undo and redo name a step the journal holds
    std::size_t total = 0;
    for (const ImageHistory::Range& range : change.ranges)
        total += range.before.size() + range.after.size();
    job.offsets.reserve(change.ranges.size());
    job.lengths.reserve(change.ranges.size());
    job.bytes.reserve(total);
    for (const ImageHistory::Range& range : change.ranges) {
        if (range.before.size() != range.after.size())
            continue;  // the history makes none: a range is one run of bytes changed in place
        job.offsets.push_back(range.offset);
        job.lengths.push_back(static_cast<std::uint32_t>(range.before.size()));
        job.bytes.insert(job.bytes.end(), range.before.begin(), range.before.end());
        job.bytes.insert(job.bytes.end(), range.after.begin(), range.after.end());
    }
    return job;
}

} // namespace

class JournalWriter::Worker {
public:
    explicit Worker(const QString& stateFolder) : folder(stateFolder), file_(stateFolder), thread_([this] { Run(); })
    {
    }

    ~Worker()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Queue(Job job)
    {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    void Flush()
    {
        std::unique_lock lock(mutex_);
        written_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

    QString Problem() const
    {
        const std::lock_guard lock(mutex_);
        return problem_;
    }

    const QString folder;
    // Kept on the window's thread alone.
    QString journalPath;
    StepMirror steps;

private:
    void Run()
    {
        bool retry = false;
        for (;;) {
            std::deque<Job> jobs;
            {
                std::unique_lock lock(mutex_);
                const auto ready = [this] { return !queue_.empty() || stopping_; };
                if (retry)
                    wake_.wait_for(lock, kRetryAfter, ready);
                else
                    wake_.wait(lock, ready);
                if (queue_.empty() && stopping_)
                    break;
                jobs.swap(queue_);
                busy_ = true;
            }
            // Everything queued meanwhile goes out in one write.
            QString why;
            try {
                for (Job& job : jobs)
                    file_.Take(std::move(job));
                why = file_.WriteOut();
            } catch (const std::bad_alloc&) {
                // The window goes on; the journal keeps what it holds.
                file_.StopAppending();
                why = file_.WriteOut();
            }
            retry = file_.HoldsUnwritten();
            {
                const std::lock_guard lock(mutex_);
                problem_ = why.isEmpty() ? QString() : Unkept(why);
                busy_ = false;
            }
            written_.notify_all();
        }
        // What is still held is tried once more before Korvex goes on without it.
        file_.WriteOut();
    }

    JournalFile file_;  // the writer's thread's alone

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    QString problem_;

    std::thread thread_;  // last: it starts once everything it uses is made
};

JournalWriter::JournalWriter(QString folder) : worker_(std::make_unique<Worker>(std::move(folder))) {}

JournalWriter::~JournalWriter() = default;

void JournalWriter::Start(const QString& imagePath, std::span<const std::uint8_t> bytes, std::int64_t openedAtMs)
{
    worker_->journalPath =
        QStringLiteral("%1/%2-%3.journal").arg(worker_->folder, ImageStateKey(imagePath)).arg(openedAtMs);
    worker_->steps.JournalStarted();
    JournalHead head{openedAtMs, imagePath.toStdString(), {bytes.begin(), bytes.end()}};
    worker_->Queue(StartJob{worker_->journalPath, std::move(head)});
}

void JournalWriter::Remove()
{
    worker_->journalPath.clear();
    worker_->Queue(RemoveJob{});
}

void JournalWriter::ImageChanged(const ImageChange& change)
{
    // A change that left every byte as it was is no step of the history.
    if (change.ranges.empty() && change.kind != ImageChangeKind::Undo && change.kind != ImageChangeKind::Redo)
        return;
    StepMirror::Told told;
    switch (change.kind) {
    case ImageChangeKind::Undo: told = worker_->steps.Undone(); break;
    case ImageChangeKind::Redo: told = worker_->steps.Redone(); break;
    default: told = worker_->steps.NewStep(); break;
    }
    if (worker_->journalPath.isEmpty())
        return;
    if (told.type == JournalEntryType::Step && change.ranges.empty())
        return;  // nothing that could be written back
    try {
        worker_->Queue(JobFor(change, told));
    } catch (const std::bad_alloc&) {
        // The change is made whether or not it is kept; the journal ends
        // before it.
        try {
            worker_->Queue(LostJob{});
        } catch (const std::bad_alloc&) {
        }
    }
}

void JournalWriter::Flush()
{
    worker_->Flush();
}

QString JournalWriter::JournalPath() const
{
    return worker_->journalPath;
}

QString JournalWriter::Problem() const
{
    return worker_->Problem();
}

} // namespace korvex
