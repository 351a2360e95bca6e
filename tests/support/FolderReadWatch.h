#pragma once
// For tests of file dialogs: the first part of a type in a component tree, and a note of when a
// browser's folder list has been read whole and everything that listens to it has been told.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace sxtest
{
// The first component of type T at or under root, depth first; null when there is none.
template <typename T> T* firstPartOfType (juce::Component& root)
{
    if (auto* t = dynamic_cast<T*> (&root))
        return t;
    for (auto* child : root.getChildren())
        if (auto* found = firstPartOfType<T> (*child))
            return found;
    return nullptr;
}

class FolderReadWatch : private juce::ChangeListener
{
public:
    explicit FolderReadWatch (juce::DirectoryContentsList& l) : list (l) { list.addChangeListener (this); }
    ~FolderReadWatch() override { list.removeChangeListener (this); }

    bool folderRead() const { return *read; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        // The listeners added before this one are told after it: the note waits for their turn.
        if (!list.isStillLoading())
            juce::MessageManager::callAsync ([flag = read] { *flag = true; });
    }

    juce::DirectoryContentsList& list;
    std::shared_ptr<bool> read = std::make_shared<bool> (false);
};
} // namespace sxtest
