/*
 * Vets an e-mail address, turns it into a request and sends that on a thread of its own, with a
 * dialog to collect the address. The dialog hands the address over through its callback and sends
 * nothing itself, so sending is up to whoever supplied the callback. Closing with Ok runs the
 * plausibility check; makeRequest and submit do not repeat it.
 */
#include "outreach/NewsletterSignup.h"

namespace sx::newsletter
{
bool isPlausibleEmailAddress (const juce::String& text)
{
    const auto address = text.trim();
    // With no "@" both searches give -1 and agree, so this comparison refuses only a second one; a
    // missing one is caught in the return below.
    if (address.length() > SxEmailSignupDialog::maximumAddressLength || address.containsAnyOf (" \t\r\n")
        || address.indexOfChar ('@') != address.lastIndexOfChar ('@'))
        return false;
    const auto local = address.upToFirstOccurrenceOf ("@", false, false);
    const auto domain = address.fromFirstOccurrenceOf ("@", false, false);
    return local.isNotEmpty() && local.length() <= 64 && address.containsChar ('@') && domain.containsChar ('.')
        && ! domain.startsWithChar ('.') && ! domain.endsWithChar ('.') && ! domain.startsWithChar ('-')
        && ! domain.contains ("..");
}

juce::String signupMessage (const juce::String& applicationName) { return "InApp Email Signup:" + applicationName; }

http::Request makeRequest (const juce::String& address, const juce::String& message, RequestForm form)
{
    http::Request request;
    request.url = http::serviceBaseUrl() + "/style/js/newsletterparams.php";
    request.method = form == RequestForm::formPost ? http::Method::post : http::Method::get;
    request.parameters.set ("email", address.trim());
    request.parameters.set ("message", message);
    request.maxResponseBytes = 64 * 1024;
    return request;
}

void submit (const juce::String& address, const juce::String& message, RequestForm form,
             std::function<void (bool)> done)
{
    auto request = makeRequest (address, message, form);
    // The thread works on its own copies of the request and done, as submit returns while the
    // transfer may still be running.
    const bool started = juce::Thread::launch ([request, done] {
        const bool sent = http::perform (request).succeeded;
        if (done)
            juce::MessageManager::callAsync ([done, sent] { done (sent); });
    });
    // No thread to be had: nothing is sent, which is told as any failed send.
    if (! started && done)
        juce::MessageManager::callAsync ([done] { done (false); });
}
} // namespace sx::newsletter

namespace
{
SxNamingDialogLayout emailLayout()
{
    SxNamingDialogLayout layout;
    layout.boundsExpression = "(parent.width / 2) - (width / 2), -201, left+300, top+200";
    layout.nameBoxTop = 100;
    layout.maximumLength = SxEmailSignupDialog::maximumAddressLength;
    layout.allowedCharacters = SxEmailSignupDialog::addressCharacters;
    layout.promptBlockBounds = "20, 35, left+245, top+55";
    return layout;
}
} // namespace

SxEmailSignupDialog::SxEmailSignupDialog (std::function<void (const juce::String&)> onAddress)
    : SxNamingDialog ("EmailSignup", &receiver,
                      "Fill in email address to sign up for Parlume Newsletters and new product "
                      "announcements. (You can opt-out at any time)",
                      emailLayout())
{
    // The base is constructed before receiver and is given no more than its address, so the
    // callback can be moved in only here.
    receiver.onAddress = std::move (onAddress);
}

void SxEmailSignupDialog::close (juce::Button* button)
{
    // Only Ok is checked; Cancel or a null button goes straight to the base class.
    if (button != nullptr && button == okButton && nameBox != nullptr
        && ! sx::newsletter::isPlausibleEmailAddress (nameBox->getText()))
    {
        nameBox->setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
        nameBox->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::red);
        nameBox->repaint();
        nameBox->grabKeyboardFocus();
        return;
    }
    SxNamingDialog::close (button);
}

void SxEmailSignupDialog::Receiver::nameEntered (const juce::String& name, SxNamingDialog*)
{
    // The check looked at trimmed text, so the same trimming is done before the address is passed
    // on.
    if (onAddress)
        onAddress (name.trim());
}
