// What keeping the journal of unsaved changes costs the window's thread: the
// writer listening at the door copies each change and queues it, and its own
// thread writes it. Measured is the listener's call alone, for the largest
// step (every one of the 5000 programs renamed) and for an editor's OK (one
// program's name), and the start of a journal (the 1 MiB image copied). The
// writer's thread is left idle before each change, as it is between a user's
// changes; the journal goes to a temporary folder.

#include "app/JournalWriter.h"
#include "bench/LargestImage.h"
#include "codepage/RenamePlan.h"
#include "db/Encoders.h"
#include "db/ImageHistory.h"
#include "db/Rename.h"
#include "tests/support/LoadedImage.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <vector>

namespace korvex::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kOpenedAt = 1'765'000'000'000;
// How many changes go into one journal before it is begun again, so that the
// file stays small however many iterations are run.
constexpr int kChangesPerJournal = 64;
constexpr int kRounds = 300;

const RenameRule kRotate{QStringLiteral("^(\\D+)(\\d+)$"), QStringLiteral("\\2\\1"), true, false};

std::span<const std::uint8_t> Flash(const FlashImage& image)
{
    return {image.bytes.data(), image.flashSize};
}

// The step a change makes of the largest image, as the history keeps it.
struct RecordedStep {
    testing::LoadedImage loaded{LargestImage()};
    ImageHistory history;

    bool Record(const std::string& label, const std::function<bool(FlashImage&, const ChannelDatabase&)>& write)
    {
        history.Reset(*loaded.image);
        history.Begin(*loaded.image);
        return write(*loaded.image, *loaded.db) && history.Commit(*loaded.image, label);
    }
};

void ChangeBench(benchmark::State& state, const std::function<bool(FlashImage&, const ChannelDatabase&)>& write)
{
    RecordedStep step;
    if (!step.loaded.loaded || !step.Record("step", write)) {
        state.SkipWithError("the step was not made");
        return;
    }
    const ImageChange change{ImageChangeKind::Edit, "step", step.history.UndoRanges(), true};
    QTemporaryDir folder;
    JournalWriter writer(folder.path());
    int inJournal = kChangesPerJournal;
    for (auto _ : state) {
        if (inJournal == kChangesPerJournal) {
            writer.Start(QStringLiteral("/tmp/largest.bin"), Flash(*step.loaded.image), kOpenedAt);
            inJournal = 0;
        }
        writer.Flush();
        const Clock::time_point start = Clock::now();
        writer.ImageChanged(change);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ++inJournal;
    }
    writer.Flush();
    if (!writer.Problem().isEmpty())
        state.SkipWithError(writer.Problem().toStdString().c_str());
    writer.Remove();
    state.counters["ranges"] = static_cast<double>(change.ranges.size());
}

bool RenameEveryProgram(FlashImage& image, const ChannelDatabase& db)
{
    std::vector<ProgramEntry> programs;
    for (const ProgRecord& prog : db.AllProgs())
        programs.push_back({prog.table, prog.tableIndex});
    const RenamePlan plan = PlanRename(image, db, programs, kRotate, NameCharset("UTF-8"));
    return plan.renamed == programs.size() && RenamePrograms(image, db, plan.Renames()).done;
}

bool RenameOneProgram(FlashImage& image, const ChannelDatabase& db)
{
    ProgRecord prog = *db.AllProgs().begin();
    prog.progName = testing::Name("Renamed");
    return EncodeProg(image, prog);
}

void StartBench(benchmark::State& state)
{
    const testing::LoadedImage loaded(LargestImage());
    QTemporaryDir folder;
    JournalWriter writer(folder.path());
    for (auto _ : state) {
        writer.Flush();
        const Clock::time_point start = Clock::now();
        writer.Start(QStringLiteral("/tmp/largest.bin"), Flash(*loaded.image), kOpenedAt);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    writer.Remove();
}

BENCHMARK_CAPTURE(ChangeBench, Rename5000, RenameEveryProgram)
    ->Name("Journal/Change/Rename5000")
    ->UseManualTime()
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ChangeBench, EditOne, RenameOneProgram)
    ->Name("Journal/Change/EditOne")
    ->UseManualTime()
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StartBench)
    ->Name("Journal/Start")
    ->UseManualTime()
    ->Iterations(kRounds / 10)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvex::bench
