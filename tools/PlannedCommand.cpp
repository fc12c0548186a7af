#include "tools/PlannedCommand.h"

#include "tools/Commands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvex::cli {

CliResult PlanInput::Refused(const std::string& why) const
{
    return Error(line.Problem(QStringLiteral("%1: %2").arg(TargetPath(), QString::fromStdString(why))));
}

QByteArray WithSkippedRecords(const QByteArray& report, std::span<const SkippedRecord> skipped, bool json)
{
    if (skipped.empty())
        return report;
    if (json) {
        QJsonObject root = QJsonDocument::fromJson(report).object();
        QJsonArray list;
        for (const SkippedRecord& record : skipped)
            list.append(QJsonObject{{QStringLiteral("record"), QString::fromStdString(record.what)},
                                    {QStringLiteral("reason"), QString::fromStdString(record.reason)}});
        root.insert(QStringLiteral("skipped"), list);
        return QJsonDocument(root).toJson(QJsonDocument::Indented);
    }
    QByteArray text = report;
    text += "Skipped, read-only (left as they are): " + QByteArray::number(qsizetype(skipped.size())) + "\n";
    for (const SkippedRecord& record : skipped)
        text += "  " + QByteArray::fromStdString(record.what) + ": " + QByteArray::fromStdString(record.reason) + "\n";
    return text;
}

PlannedCommand::PlannedCommand(QString name, JsonReport json, SkipReadOnly skip)
    : line_(std::move(name)), hasJson_(json == JsonReport::Yes), hasSkip_(skip == SkipReadOnly::Yes)
{
    line_.AddOutput(out_);
    line_.Add(dryRun_);
    if (hasJson_)
        line_.Add(json_);
    if (hasSkip_)
        line_.Add(skipReadOnly_);
}

CliResult PlannedCommand::Run(const QStringList& arguments, const PlannedSteps& steps)
{
    if (auto problem = line_.Parse(arguments))
        return Error(*problem);
    if (line_.HelpAsked())
        return Usage();
    QStringList paths;
    if (auto problem = steps.images(line_, paths))
        return Error(*problem);
    const bool dryRun = line_.IsSet(dryRun_);
    QString outPath;
    if (!dryRun)
        if (auto problem = OutPath(line_, out_, outPath))
            return Error(*problem);
    if (auto problem = steps.options(line_))
        return Error(*problem);

    // A refusal names the image refused when there are two.
    std::vector<Image> images(static_cast<std::size_t>(paths.size()));
    for (qsizetype k = 0; k < paths.size(); ++k) {
        Image& image = images[static_cast<std::size_t>(k)];
        if (auto failed = paths.size() > 1 ? LoadOneOfTwo(paths[k], image) : LoadImage(paths[k], image))
            return *failed;
    }

    const PlanInput input{line_, paths, images, dryRun, hasJson_ && line_.IsSet(json_),
                          hasSkip_ && line_.IsSet(skipReadOnly_) ? ReadOnlyChoice::Skip : ReadOnlyChoice::Refuse};
    const PlannedChange change = steps.plan(input);
    if (change.failed)
        return *change.failed;
    if (const std::string why = ReadOnlyRefusal(change.skipped, input.readOnly); !why.empty())
        return input.Refused(why + (hasSkip_ ? " Give --skip-read-only to write the rest." : ""));
    if (const ChangeOutcome outcome = change.apply(); !outcome.done)
        return input.Refused(outcome.refusal);
    const QByteArray report = WithSkippedRecords(change.report, change.skipped, input.json);
    CliResult result;
    if (dryRun) {
        result = Output(report, change.changes ? kExitFindings : kExitSuccess);
    } else {
        if (auto failed = WriteImage(outPath, input.Target(), line_.KeepsBackup()))
            return *failed;
        result = Written(outPath, report);
    }
    if (!change.notice.isEmpty())
        result.err = StandardErrorLine(QStringLiteral("korvex-cli: ") + line_.Problem(change.notice));
    return result;
}

std::optional<QString> OneImageToWrite(const CommandLine& line, QStringList& images)
{
    QString image;
    if (auto problem = OneImage(line, image))
        return problem;
    images = {image};
    return std::nullopt;
}

} // namespace korvex::cli
