#include "ui/BoundsExpression.h"

#include "ui/SxComponent.h"

#include <optional>

namespace
{
const juce::Identifier expressionProperty ("sxBoundsExpression");

// Resolves a relative rectangle against the component, its parent and its siblings, again each
// time one of those it names moves or resizes.
class ExpressionPositioner : public juce::RelativeCoordinatePositionerBase
{
public:
    ExpressionPositioner (juce::Component& c, const juce::RelativeRectangle& r)
        : RelativeCoordinatePositionerBase (c), rectangle (r)
    {
    }

    bool isUsing (const juce::RelativeRectangle& other) const { return rectangle == other; }

private:
    bool registerCoordinates() override
    {
        bool ok = addCoordinate (rectangle.left);
        ok = addCoordinate (rectangle.right) && ok;
        ok = addCoordinate (rectangle.top) && ok;
        ok = addCoordinate (rectangle.bottom) && ok;
        return ok;
    }

    void applyToComponentBounds() override
    {
        // Parts that refer to the component's own edges settle after a few rounds; a text that
        // refers to itself in a circle never does, and is left where the last round put it.
        for (int round = 0; round < 32; ++round)
        {
            ComponentScope scope (getComponent());
            const auto bounds = rectangle.resolve (&scope).getSmallestIntegerContainer();
            if (bounds == getComponent().getBounds())
                return;
            getComponent().setBounds (bounds);
        }
    }

    void applyNewBounds (const juce::Rectangle<int>& newBounds) override
    {
        if (newBounds != getComponent().getBounds())
        {
            ComponentScope scope (getComponent());
            rectangle.moveToAbsolute (newBounds.toFloat(), &scope);
            applyToComponentBounds();
        }
    }

    juce::RelativeRectangle rectangle;
};

// Parses the four comma-separated parts the way the framework's relative rectangle does, but
// gives nothing for text it cannot read (the framework would keep null parts that crash on use).
std::optional<juce::RelativeRectangle> parseRectangle (const juce::String& text)
{
    auto p = text.getCharPointer();
    juce::Expression parts[4];
    for (auto& part : parts)
    {
        juce::String error;
        part = juce::Expression::parse (p, error);
        if (error.isNotEmpty())
            return std::nullopt;
        p.incrementToEndOfWhitespace();
        if (*p == ',')
            ++p;
    }
    juce::RelativeRectangle r;
    r.left = juce::RelativeCoordinate (parts[0]);
    r.top = juce::RelativeCoordinate (parts[1]);
    r.right = juce::RelativeCoordinate (parts[2]);
    r.bottom = juce::RelativeCoordinate (parts[3]);
    return r;
}

bool namesAnySymbol (const juce::RelativeRectangle& r)
{
    return r.left.getExpression().usesAnySymbols() || r.top.getExpression().usesAnySymbols() ||
           r.right.getExpression().usesAnySymbols() || r.bottom.getExpression().usesAnySymbols();
}
} // namespace

void sxSetBounds (juce::Component& component, const juce::String& expression)
{
    if (auto* sx = dynamic_cast<SxComponent*> (&component))
        sx->boundsExpression = expression;
    else
        component.getProperties().set (expressionProperty, expression);

    const auto parsed = parseRectangle (expression);
    if (!parsed.has_value())
    {
        jassertfalse; // not a layout expression: the component stays where it is
        return;
    }
    const auto& rectangle = *parsed;
    if (namesAnySymbol (rectangle))
    {
        auto* current = dynamic_cast<ExpressionPositioner*> (component.getPositioner());
        if (current == nullptr || !current->isUsing (rectangle))
        {
            auto* positioner = new ExpressionPositioner (component, rectangle);
            sxSetPositioner (component, positioner); // the component owns it from here
            positioner->apply();
        }
    }
    else
    {
        sxSetPositioner (component, nullptr);
        component.setBounds (rectangle.resolve (nullptr).getSmallestIntegerContainer());
    }
}

juce::String sxBoundsExpression (const juce::Component& component)
{
    if (auto* sx = dynamic_cast<const SxComponent*> (&component))
        return sx->boundsExpression;
    return component.getProperties()[expressionProperty].toString();
}

void sxSetPositioner (juce::Component& component, juce::Component::Positioner* positioner)
{
    if (auto* sx = dynamic_cast<SxComponent*> (&component))
        sx->setPositioner (positioner);
    else
        component.setPositioner (positioner);
}
