#pragma once
// Told when a page of a tab stack becomes the current page.
namespace juce
{
class Component;
}

class SxMainTabComponentCallback
{
public:
    virtual ~SxMainTabComponentCallback() = default;
    // page: the page (an SxMainTabComponent) that became current.
    virtual void pageSelected (juce::Component* page) { (void)page; }
};
