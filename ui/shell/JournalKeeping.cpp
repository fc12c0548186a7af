#include "ui/shell/JournalKeeping.h"

#include "app/ImageChanges.h"
#include "app/JournalWriter.h"
#include "app/OpenImage.h"
#include "app/ProgramState.h"
#include "app/StateFolder.h"

#include <QDateTime>
#include <QLabel>
#include <QTimer>

#include <span>

namespace korvex {

JournalKeeping::JournalKeeping(ProgramState& state, OpenImage& document, ImageChanges& changes, QLabel* statusLine)
    : state_(state), document_(document), statusLine_(statusLine),
      writer_(std::make_unique<JournalWriter>(KorvexStateFolder()))
{
    changes.AddListener(*writer_);
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this] { ShowProblem(); });
    watch->start(1000);
}

JournalKeeping::~JournalKeeping() = default;

void JournalKeeping::Opened()
{
    Start(state_.image().fileLength);
}

void JournalKeeping::Saved()
{
    Start(SavedLength(state_.image()));
}

void JournalKeeping::End()
{
    writer_->Remove();
}

void JournalKeeping::Start(std::uint32_t length)
{
    if (document_.IsReadOnly()) {
        writer_->Remove();
        return;
    }
    const FlashImage& image = state_.image();
    writer_->Start(state_.files().openPath, std::span(image.bytes.data(), length), QDateTime::currentMSecsSinceEpoch());
}

void JournalKeeping::ShowProblem()
{
    const QString problem = writer_->Problem();
    if (problem == problemTold_)
        return;
    problemTold_ = problem;
    if (!problem.isEmpty())
        statusLine_->setText(problem);
}

} // namespace korvex
