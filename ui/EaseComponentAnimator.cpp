/*
 * Moves and fades components along easing curves, one task per component, with one timer stepping
 * them all. animateComponent finds or creates the task, resets it from the component's present
 * state and starts the timer if needed. Each tick hands the elapsed milliseconds to useTimeslice,
 * and a task that returns false is removed. A task works on its snapshot proxy when it has one,
 * and the real component then gets its end state only when the task finishes. The linked classes
 * override createTask, easedBounds and finalBounds to tie the bottom edge to another component.
 */
#include "ui/EaseComponentAnimator.h"

#include "ui/BoundsExpression.h"
#include "ui/SxKitClock.h"

#include <cmath>

//==============================================================================
EaseComponentAnimatorAnimationTask::ProxyComponent::ProxyComponent (juce::Component& source)
{
    // The snapshot is taken at scale 1, whatever the display's scale.
    image = source.createComponentSnapshot (source.getLocalBounds(), false, 1.0f);
    setBounds (source.getBounds());
    setTransform (source.getTransform());
    // The snapshot is rendered without the component's own alpha, so the proxy has to carry it.
    setAlpha (source.getAlpha());
    setInterceptsMouseClicks (false, false);

    if (auto* parent = source.getParentComponent())
        parent->addAndMakeVisible (this, -1);
    else if (source.isOnDesktop() && source.getPeer() != nullptr)
        addToDesktop (source.getPeer()->getStyleFlags() | juce::ComponentPeer::windowIgnoresKeyPresses);

    setVisible (true);
    // The proxy was added at the front; this puts it directly behind the source, so siblings that
    // covered the source also cover the proxy.
    toBehind (&source);
}

void EaseComponentAnimatorAnimationTask::ProxyComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    // The whole image is stretched to the current size, so a proxied resize scales the picture and
    // does not lay the component out again.
    g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

//==============================================================================
EaseComponentAnimatorAnimationTask::EaseComponentAnimatorAnimationTask (juce::Component* animated)
    : component (animated)
{
}

EaseComponentAnimatorAnimationTask::~EaseComponentAnimatorAnimationTask()
{
    deleteProxy();
}

void EaseComponentAnimatorAnimationTask::deleteProxy()
{
    // The safe pointer reads null if the proxy has already been deleted elsewhere, and deleting
    // null does nothing.
    delete proxy.getComponent();
    proxy = nullptr;
}

juce::Component* EaseComponentAnimatorAnimationTask::componentToMove() const
{
    if (proxy != nullptr)
        return proxy.getComponent();
    return component.get();
}

void EaseComponentAnimatorAnimationTask::reset (const juce::Rectangle<int>& finalBounds, float finalAlpha,
                                                int durationMs, bool useProxy, int type, double, double)
{
    auto* c = component.get();
    jassert (c != nullptr);
    if (c == nullptr)
        return;

    msElapsed = 0;
    // Zero, negative and 1 ms durations all become 1, which keeps the division in useTimeslice
    // defined and ends the task on the first step that brings any time.
    msTotal = durationMs < 2 ? 1 : durationMs;
    destination = finalBounds;
    destAlpha = finalAlpha;
    isMoving = finalBounds != c->getBounds();
    isChangingAlpha = c->getAlpha() != finalAlpha;
    // The starting edges come from the component, not from an earlier proxy. A proxied task leaves
    // the component's own bounds alone while it runs, so restarting one begins at the bounds from
    // before that animation.
    left = c->getX();
    top = c->getY();
    right = c->getRight();
    bottom = c->getBottom();
    startAlpha = c->getAlpha();
    easingType = type;

    // The old proxy must go before a new one is stored, since the pointer is the only hold on it.
    deleteProxy();
    if (useProxy)
        proxy = new ProxyComponent (*c);
    // Without a proxy this also shows a component that was hidden.
    c->setVisible (!useProxy);
}

bool EaseComponentAnimatorAnimationTask::useTimeslice (int elapsedMs)
{
    auto* target = componentToMove();
    if (target == nullptr)
    {
        // The target is null only when both component and proxy are gone, so there is nothing left
        // to move and returning false just gets the task removed.
        moveToFinalDestination();
        return false;
    }

    msElapsed += elapsedMs;
    const double progress = static_cast<double> (msElapsed) / msTotal;
    // At 50 ms of 200 the progress is 0.25 and the step goes on; at 200 or later the exact end
    // state is set instead of a curve value. A negative total also ends the task.
    if (progress < 0.0 || progress >= 1.0)
    {
        moveToFinalDestination();
        return false;
    }

    const auto t = static_cast<float> (msElapsed);
    const auto d = static_cast<float> (msTotal);
    bool busy = false;

    if (isMoving)
    {
        const auto bounds = easedBounds (t, d);
        // A move without an alpha change ends as soon as the eased bounds equal the destination,
        // even if time is left. An alpha change keeps the task running until the full duration has
        // passed.
        if (bounds != destination)
        {
            target->setBounds (bounds);
            busy = true;
        }
    }

    if (isChangingAlpha)
    {
        target->setAlpha (easeValue (easingType, t, static_cast<float> (startAlpha),
                                     static_cast<float> (destAlpha - startAlpha), d));
        return true;
    }
    if (busy)
        return true;
    moveToFinalDestination();
    return false;
}

juce::Rectangle<int> EaseComponentAnimatorAnimationTask::easedBounds (float t, float d) const
{
    auto ease = [&] (double start, int end)
    { return easeValue (easingType, t, static_cast<float> (start), static_cast<float> (end - start), d); };
    const float newBottom = ease (bottom, destination.getBottom());
    const float newTop = ease (top, destination.getY());
    const float newRight = ease (right, destination.getRight());
    const float newLeft = ease (left, destination.getX());
    // Left and top are cut and right and bottom rounded up, so fractions do not shave the far
    // edges. With left going from 10 to 21 and right from 110 to 121, a quarter of the change
    // gives 12.75 and 112.75, hence x = 12 and width 101.
    const int x = static_cast<int> (newLeft);
    const int y = static_cast<int> (newTop);
    return {x, y, static_cast<int> (std::ceil (newRight)) - x, static_cast<int> (std::ceil (newBottom)) - y};
}

juce::Rectangle<int> EaseComponentAnimatorAnimationTask::finalBounds() const
{
    return destination;
}

void EaseComponentAnimatorAnimationTask::moveToFinalDestination()
{
    if (auto* c = component.get())
    {
        c->setAlpha (static_cast<float> (destAlpha));
        c->setBounds (finalBounds());
        // A proxied task hid the component in reset, so it is shown again here unless it faded to
        // 0. The proxy itself stays until the task is deleted.
        if (proxy != nullptr)
            c->setVisible (destAlpha > 0.0);
    }
}

//==============================================================================
EaseComponentAnimator::~EaseComponentAnimator()
{
    // Deleting a task deletes its proxy. Components are not moved to their end states here;
    // cancelAllAnimations (true) does that.
    for (int i = tasks.size(); --i >= 0;)
        tasks.remove (i);
}

EaseComponentAnimatorAnimationTask* EaseComponentAnimator::createTask (juce::Component* component)
{
    // The caller owns the result; animateComponent puts it straight into the owning tasks array.
    return new EaseComponentAnimatorAnimationTask (component);
}

EaseComponentAnimatorAnimationTask*
EaseComponentAnimator::findTaskFor (const juce::Component* component) const
{
    // A null argument would match a task whose component has been deleted, so isAnimating tests
    // for null before searching.
    for (int i = tasks.size(); --i >= 0;)
        if (tasks.getUnchecked (i)->component.get() == component)
            return tasks.getUnchecked (i);
    return nullptr;
}

void EaseComponentAnimator::animateComponent (juce::Component* component,
                                              const juce::Rectangle<int>& finalBounds, float finalAlpha,
                                              int durationMs, bool useProxy, int easingType,
                                              double startSpeed, double endSpeed)
{
    if (component == nullptr)
        return;

    sxClearPositioner (*component);

    auto* task = findTaskFor (component);
    if (task == nullptr)
    {
        task = tasks.add (createTask (component));
        sendChangeMessage();
    }
    task->reset (finalBounds, finalAlpha, durationMs, useProxy, easingType, startSpeed, endSpeed);

    // Restarting a running timer would reset lastTime and lose time for the other tasks. A task
    // that joins between two ticks therefore gets the whole interval on its first step: added 6 ms
    // after a tick, it may be advanced by 10.
    if (!isTimerRunning())
    {
        lastTime = sx::kitMilliseconds();
        startTimer (timerPeriodMs);
    }
}

void EaseComponentAnimator::fadeOut (juce::Component* component, int durationMs)
{
    if (component == nullptr)
        return;
    // Using the destination instead of the current bounds lets a component that is already moving
    // carry on to its target while it fades. When the fade ends the component's alpha is left at
    // 0, so showing it again needs the alpha raised, as fadeIn does.
    if (component->isShowing() && durationMs >= 1)
        animateComponent (component, getComponentDestination (component), 0.0f, durationMs, true, kEaseSineOut, 1.0,
                          1.0);
    component->setVisible (false);
}

void EaseComponentAnimator::fadeIn (juce::Component* component, int durationMs)
{
    if (component == nullptr || (component->isVisible() && component->getAlpha() == 1.0f))
        return;
    // Alpha drops to 0 before the component becomes visible so that it does not flash up opaque,
    // and reset then reads 0 as the starting alpha.
    component->setAlpha (0.0f);
    component->setVisible (true);
    animateComponent (component, getComponentDestination (component), 1.0f, durationMs, false, kEaseSineIn, 1.0, 1.0);
}

void EaseComponentAnimator::cancelAllAnimations (bool moveToFinal)
{
    if (tasks.isEmpty())
        return;
    if (moveToFinal)
        for (int i = tasks.size(); --i >= 0;)
            tasks.getUnchecked (i)->moveToFinalDestination();
    // Clearing deletes the proxies too. The timer is left running and stops itself at its next
    // tick. If moveToFinal is false, a component behind a proxy stays hidden at its old bounds.
    tasks.clear();
    sendChangeMessage();
}

bool EaseComponentAnimator::isAnimating (juce::Component* component) const
{
    return component != nullptr && findTaskFor (component) != nullptr;
}

juce::Rectangle<int> EaseComponentAnimator::getComponentDestination (juce::Component* component) const
{
    if (auto* task = findTaskFor (component))
        return task->destination;
    return component != nullptr ? component->getBounds() : juce::Rectangle<int>();
}

void EaseComponentAnimator::timerCallback()
{
    const auto now = sx::kitMilliseconds();
    // With no earlier step recorded, this one counts as 0 ms instead of the whole clock reading.
    if (lastTime == 0 || lastTime == now)
        lastTime = now;
    const auto elapsed = static_cast<int> (now - lastTime);

    // Going backwards, removing task i does not shift the tasks still to be visited.
    for (int i = tasks.size(); --i >= 0;)
    {
        // A step may move components whose handlers start or cancel animations of this animator.
        if (i >= tasks.size())
            continue;
        if (!tasks.getUnchecked (i)->useTimeslice (elapsed))
        {
            if (i < tasks.size())
                tasks.remove (i);
            sendChangeMessage();
        }
    }

    // This is the time read at the start of the tick, so time spent in the steps counts towards
    // the next one.
    lastTime = now;
    if (tasks.isEmpty())
        stopTimer();
}

//==============================================================================
EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::
    EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (juce::Component* animated,
                                                                  juce::Component* linked)
    : EaseComponentAnimatorAnimationTask (animated), linkedComponent (linked)
{
}

juce::Rectangle<int> EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::easedBounds (float t,
                                                                                                float d) const
{
    auto* linked = linkedComponent.getComponent();
    if (linked == nullptr)
        return EaseComponentAnimatorAnimationTask::easedBounds (t, d);
    auto ease = [&] (double start, int end)
    {
        return static_cast<int> (
            easeValue (easingType, t, static_cast<float> (start), static_cast<float> (end - start), d));
    };
    const int newTop = ease (top, destination.getY());
    const int newRight = ease (right, destination.getRight());
    const int newLeft = ease (left, destination.getX());
    // The height is whatever reaches the linked component's top: newTop 40 and a linked top of 300
    // give 260. Both positions are relative to a parent, so the two components must share the same
    // coordinate space.
    return {newLeft, newTop, newRight - newLeft, linked->getY() - newTop};
}

juce::Rectangle<int> EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::finalBounds() const
{
    auto* linked = linkedComponent.getComponent();
    if (linked == nullptr)
        return destination;
    // The linked position is read when the task ends, so the height in the requested destination
    // is overridden.
    return destination.withHeight (linked->getY() - destination.getY());
}

void EaseComponentAnimatorLinkedBottomToTopComponent::animateComponent (
    juce::Component* component, const juce::Rectangle<int>& finalBounds, float finalAlpha, int durationMs,
    bool useProxy, int easingType, double startSpeed, double endSpeed, juce::Component* linked)
{
    // This must be set before the base call, because createTask reads it during that call. It
    // stays set afterwards, so a task created later through fadeIn or the base overload follows
    // the same component.
    linkedComponent = linked;
    EaseComponentAnimator::animateComponent (component, finalBounds, finalAlpha, durationMs, useProxy,
                                             easingType, startSpeed, endSpeed);
}

EaseComponentAnimatorAnimationTask*
EaseComponentAnimatorLinkedBottomToTopComponent::createTask (juce::Component* component)
{
    return new EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (component,
                                                                             linkedComponent.getComponent());
}
