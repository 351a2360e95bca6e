#pragma once
// EaseComponentAnimator: moves components' bounds and changes their alpha over a duration along one
// of the easing curves of easeValue, stepped by a 10 ms timer on the message thread. One task per
// animated component; animating a component again retargets its task from where it is now.
// Change messages (asynchronous) go out when a task is created, when a finished task is removed
// and when cancelAllAnimations clears the tasks.
//
// A proxied animation (fadeOut) shows a snapshot of the component in its place, moves and fades
// the snapshot and keeps the real component hidden.
//
// EaseComponentAnimatorLinkedBottomToTopComponent keeps the bottom edge of the animated component
// glued to the current top edge of another component.
#include "ui/EaseValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

class EaseComponentAnimatorAnimationTask
{
public:
    // The snapshot shown in place of a component during a proxied animation: painted at full
    // opacity, stretched to its own size; takes no clicks.
    class ProxyComponent : public juce::Component
    {
    public:
        explicit ProxyComponent (juce::Component& source);
        void paint (juce::Graphics& g) override;

        juce::Image image;
    };

    explicit EaseComponentAnimatorAnimationTask (juce::Component* animated);
    virtual ~EaseComponentAnimatorAnimationTask();
    EaseComponentAnimatorAnimationTask (const EaseComponentAnimatorAnimationTask&) = delete;
    EaseComponentAnimatorAnimationTask& operator= (const EaseComponentAnimatorAnimationTask&) = delete;

    // Restarts the task from the component's current bounds and alpha. Needs the component.
    virtual void reset (const juce::Rectangle<int>& finalBounds, float finalAlpha, int durationMs,
                        bool useProxy, int easingType, double startSpeed, double endSpeed);
    // Advances by elapsedMs; false when the task has finished (the component is then at its end).
    virtual bool useTimeslice (int elapsedMs);
    virtual void moveToFinalDestination();

    juce::WeakReference<juce::Component> component;
    // Owned. Held as a safe pointer because the proxy sits in the component's parent, which deletes
    // it when the parent goes first.
    juce::Component::SafePointer<ProxyComponent> proxy;
    juce::Rectangle<int> destination;
    double destAlpha = 1.0;
    int msElapsed = 0;
    int msTotal = 1;
    double left = 0, top = 0, right = 0, bottom = 0;
    double startAlpha = 1.0;
    bool isMoving = false;
    bool isChangingAlpha = false;
    int easingType = 0;

protected:
    // The eased bounds at time t of duration d (left and top truncated, right and bottom rounded up).
    virtual juce::Rectangle<int> easedBounds (float t, float d) const;
    // The bounds the component gets at the end.
    virtual juce::Rectangle<int> finalBounds() const;
    // The proxy while there is one, else the component; null when neither exists.
    juce::Component* componentToMove() const;
    void deleteProxy();
};

class EaseComponentAnimator : public juce::ChangeBroadcaster, public juce::Timer
{
public:
    EaseComponentAnimator() = default;
    ~EaseComponentAnimator() override;

    // Animates the component to finalBounds and finalAlpha over durationMs along the easing curve.
    // Clears the component's positioner first. The two speeds are not used by the eased motion.
    // A null component is ignored.
    virtual void animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                   float finalAlpha, int durationMs, bool useProxy, int easingType,
                                   double startSpeed, double endSpeed);

    // Fades a showing component out through a snapshot (curve 1), then hides it at once.
    void fadeOut (juce::Component* component, int durationMs);
    // Makes a component visible at alpha 0 and fades it in (curve 0); a visible, fully opaque one
    // is left alone.
    void fadeIn (juce::Component* component, int durationMs);
    // Ends every task, first moving each component to its end state when moveToFinal is true.
    void cancelAllAnimations (bool moveToFinal);
    bool isAnimating (juce::Component* component) const;
    // Where the component is heading: its running task's destination, else its bounds.
    juce::Rectangle<int> getComponentDestination (juce::Component* component) const;

    void timerCallback() override;

    static constexpr int timerPeriodMs = 10;

protected:
    virtual EaseComponentAnimatorAnimationTask* createTask (juce::Component* component);
    EaseComponentAnimatorAnimationTask* findTaskFor (const juce::Component* component) const;

    juce::OwnedArray<EaseComponentAnimatorAnimationTask> tasks;
    juce::uint32 lastTime = 0; // kit clock at the last step; 0 until the first animation starts
};

class EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask : public EaseComponentAnimatorAnimationTask
{
public:
    EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (juce::Component* animated,
                                                                  juce::Component* linked);

    // The component whose top edge the animated component's bottom edge follows. Not owned; when
    // it goes away the task animates the bottom edge like the base task.
    juce::Component::SafePointer<juce::Component> linkedComponent;

protected:
    // Top, left and right eased and truncated; the bottom at the linked component's top edge.
    juce::Rectangle<int> easedBounds (float t, float d) const override;
    // The destination with its bottom at the linked component's top edge.
    juce::Rectangle<int> finalBounds() const override;
};

class EaseComponentAnimatorLinkedBottomToTopComponent : public EaseComponentAnimator
{
public:
    using EaseComponentAnimator::animateComponent;
    // As the base operation; a task created here follows the linked component (a running task
    // keeps the one it has).
    virtual void animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                   float finalAlpha, int durationMs, bool useProxy, int easingType,
                                   double startSpeed, double endSpeed, juce::Component* linked);

protected:
    EaseComponentAnimatorAnimationTask* createTask (juce::Component* component) override;

    juce::Component::SafePointer<juce::Component> linkedComponent; // the one of the last call
};
