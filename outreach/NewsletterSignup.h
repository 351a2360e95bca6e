#pragma once
// Newsletter signup: a dialog that slides down from the top of the main component and asks for an
// e-mail address, and the request that sends it with the product's name to the maker's newsletter
// service ("/style/js/newsletterparams.php" on the service host).
//
// The address is checked plainly before the dialog closes (one "@", a name before it, a domain
// with a dot after it, no spaces); a bad address keeps the dialog open with its box marked. The
// request runs on a worker, never on the message thread, and goes as a form POST over the
// service address (https unless a test points it elsewhere); the service's original GET with the
// address in the query is kept behind a setting for a service that needs it.
#include "platform/HttpClient.h"
#include "ui/SxNamingDialog.h"

#include <functional>

namespace sx::newsletter
{
enum class RequestForm
{
    formPost, // address and message in the body
    query     // address and message in the address's query
};

bool isPlausibleEmailAddress (const juce::String& address);
// "InApp Email Signup:" directly followed by the application's name.
juce::String signupMessage (const juce::String& applicationName);
http::Request makeRequest (const juce::String& address, const juce::String& message, RequestForm form);
// Sends on a worker thread; done (when given) hears the outcome on the message thread (not sent
// when no thread can be started).
void submit (const juce::String& address, const juce::String& message, RequestForm form,
             std::function<void (bool sent)> done = {});
} // namespace sx::newsletter

class SxEmailSignupDialog : public SxNamingDialog
{
public:
    static constexpr const char* addressCharacters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@.!#$%&'*+/=?^_`{|}~-";
    static constexpr int maximumAddressLength = 254;

    // onAddress hears a checked address after Ok (nothing after Cancel or Escape). Create it with
    // new: it adds itself to the main component and deletes itself like the naming dialog.
    explicit SxEmailSignupDialog (std::function<void (const juce::String& address)> onAddress);

    // Ok with an address that fails the check keeps the dialog open and marks the box.
    void close (juce::Button* button) override;

private:
    struct Receiver : SxNamingDialogCallback
    {
        std::function<void (const juce::String&)> onAddress;
        void nameEntered (const juce::String& name, SxNamingDialog*) override;
    };
    Receiver receiver;
};
