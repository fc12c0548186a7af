#include "ui/list/FindField.h"

#include "app/ListState.h"
#include "ui/list/ChannelListModel.h"
#include "ui/list/ListFilter.h"
#include "ui/list/ListSelection.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <optional>

namespace korvex {

QString NoMatchText(const QString& typed, ListType listType)
{
    const QString kind = listType == ListType::Satellites        ? QStringLiteral("satellite")
                         : listType == ListType::SatTransponders ? QStringLiteral("transponder")
                                                                 : QStringLiteral("program");
    return QStringLiteral("No %1 matches %2.").arg(kind, typed);
}

FindField::FindField(QLineEdit* field, ListSelection& list, QLabel* statusLine, const ListState& listState,
                     std::function<void()> filtered)
    : field_(field), list_(list), statusLine_(statusLine), listState_(listState), filtered_(std::move(filtered))
{
    typed_ = QObject::connect(field_, &QLineEdit::textChanged, field_, [this](const QString& text) { Filter(text); });
}

FindField::~FindField()
{
    QObject::disconnect(typed_);
}

void FindField::Filter(const QString& text)
{
    list_.Filter()->SetText(text);
    filtered_();
    SayResult(text);
}

void FindField::SayResult(const QString& typed)
{
    const bool noMatch =
        !typed.trimmed().isEmpty() && list_.Model()->rowCount() > 0 && list_.Filter()->rowCount() == 0;
    if (noMatch) {
        statusLine_->setText(NoMatchText(typed.trimmed(), listState_.ListType));
        saidNoMatch_ = true;
    } else if (saidNoMatch_) {
        statusLine_->clear();
        saidNoMatch_ = false;
    }
}

void FindField::Focus()
{
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

bool FindField::Key(const QKeyEvent& event)
{
    QTableView* view = list_.View();
    switch (event.key()) {
    case Qt::Key_Escape:
        // Clears the text, or leaves an empty field for the list; it never
        // ends the program.
        if (!field_->text().isEmpty())
            field_->clear();
        else
            view->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        view->setFocus(Qt::OtherFocusReason);
        if (const std::optional<int> first = list_.RecordRow(0))
            list_.Select({*first});
        return true;
    }
    default:
        return false;
    }
}

} // namespace korvex
