#include "ui/shell/ShownCharset.h"

#include "app/ProgramState.h"
#include "ui/list/ChannelListModel.h"
#include "ui/list/ChannelTree.h"
#include "ui/shell/NamesMenu.h"
#include "ui/widgets/AccessKeys.h"

namespace korvex {

void ShownCharset::AddMenu(QMenuBar* bar, QAction* before)
{
    bar_ = bar;
    menu_ = new NamesMenu(bar, before, [this](const std::string& charset) { Choose(charset); });
    menu_->Show(state_.nameCharset(), LocaleCharset());
}

void ShownCharset::Choose(const std::string& charset)
{
    state_.nameCharset() = {NameCharset(charset), CharsetSource::Given};
    // Offered again when this image is next opened.
    if (const QString& image = state_.files().openPath; !image.isEmpty()) {
        state_.settings().SetCharsetFor(image, charset);
        state_.settings().Save();
    }
    Follow();
    tree_.RefreshLabels();
}

void ShownCharset::Follow()
{
    list_->SetNameCharset(state_.nameCharset().charset);
    if (menu_) {
        menu_->Show(state_.nameCharset(), LocaleCharset());
        GiveAccessKeys(bar_);  // the charsets' entries are labelled anew
    }
}

} // namespace korvex
