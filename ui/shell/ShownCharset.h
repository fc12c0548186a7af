#pragma once
// The charset the window shows names in: the list, the Names menu's check
// mark and the tree's labels follow the open image's charset; one chosen in
// the Names menu becomes the user's, and every name is read anew in it; it is
// offered again whenever that image is opened. The image is not touched.

#include <string>

class QAction;
class QMenuBar;

namespace korvex {

class ChannelListModel;
class ChannelTree;
class NamesMenu;
class ProgramState;

class ShownCharset {
public:
    ShownCharset(ProgramState& state, ChannelListModel* list, ChannelTree& tree)
        : state_(state), list_(list), tree_(tree)
    {
    }

    // Adds the Names menu to bar, before `before`.
    void AddMenu(QMenuBar* bar, QAction* before);
    // A charset chosen in the Names menu.
    void Choose(const std::string& charset);
    // The list and the menu follow the open image's charset; the tree's
    // labels are made anew by whoever calls it.
    void Follow();

private:
    ProgramState& state_;
    ChannelListModel* list_;
    ChannelTree& tree_;
    QMenuBar* bar_ = nullptr;
    NamesMenu* menu_ = nullptr;
};

} // namespace korvex
