/*
 * Checks the newsletter signup from the address rules through the request on the wire to the
 * dialog that collects the address. The request tests point the service base URL at a loopback
 * server and read back what arrived there. The dialog tests run on a fixture that opens the
 * dialog, steps its animator and delivers messages by hand, so an address counts as reported only
 * after the closing slide has run. The base URL outlives a single test, so each test that sets it
 * also puts it back.
 */
#include "outreach/NewsletterSignup.h"
#include "support/LoopbackHttpServer.h"
#include "support/RefusedThreads.h"
#include "support/WaitUntil.h"
#include "ui/OverlayTestSupport.h"

#include <gtest/gtest.h>

using namespace sx::newsletter;

TEST (NewsletterRules, AddressesAreCheckedPlainly)
{
    // Spaces around an address are tolerated, while a space inside one is refused in the list
    // below.
    for (const char* good : {"ann@example.org", " ann.lee+chalk@mail.example.co.uk ", "a@b.cd"})
        EXPECT_TRUE (isPlausibleEmailAddress (good)) << good;
    for (const char* bad : {"", "ann", "ann@", "@example.org", "ann@example", "ann@@example.org",
                            "ann@exa mple.org", "ann@.example.org", "ann@example.org.", "ann@example..org"})
        EXPECT_FALSE (isPlausibleEmailAddress (bad)) << bad;
    EXPECT_EQ (signupMessage ("Slatecraft"), "InApp Email Signup:Slatecraft");
}

TEST (NewsletterRequest, GoesAsAFormPostOrTheServicesQuery)
{
    sxtest::LoopbackHttpServer server;
    sx::http::setServiceBaseUrl (server.baseUrl());
    server.setRoute ("/style/js/newsletterparams.php", 200, "ok");
    // The same request is sent once in each form, so the log holds the POST first and the GET
    // second.
    for (auto form : {RequestForm::formPost, RequestForm::query})
        EXPECT_TRUE (sx::http::perform (makeRequest ("ann@example.org", signupMessage ("Slatecraft"), form)).succeeded);
    // Put back before the assertions, because a failing ASSERT_EQ leaves the test at once and
    // would skip it.
    sx::http::setServiceBaseUrl ({});

    const auto log = server.requests();
    ASSERT_EQ (log.size(), 2u);
    // Spaces become %20 rather than "+", "@" becomes %40 and ":" becomes %3A, the same in the body
    // and in the query.
    const juce::String expected = "email=ann%40example.org&message=InApp%20Email%20Signup%3ASlatecraft";
    EXPECT_EQ (log[0].method, "POST");
    EXPECT_EQ (log[0].body, expected);
    EXPECT_EQ (log[0].query(), "");
    EXPECT_EQ (log[1].method, "GET");
    EXPECT_EQ (log[1].query(), expected);
}

// A signup whose thread cannot be started sends nothing and says so, as a send that failed.
TEST (NewsletterRequest, ASignupWithoutAThreadIsToldAsNotSent)
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::LoopbackHttpServer server;
    sx::http::setServiceBaseUrl (server.baseUrl());
    server.setRoute ("/style/js/newsletterparams.php", 200, "ok");
    // Empty means the callback has not run; false means it ran and reported a failure. The two
    // must stay apart for the wait below to work.
    std::optional<bool> sent;
    {
        sxtest::RefusedThreads refused;
        submit ("ann@example.org", signupMessage ("Slatecraft"), RequestForm::formPost,
                [&] (bool outcome) { sent = outcome; });
    }
    EXPECT_TRUE (sxtest::waitUntil ([&] { return sent.has_value(); })) << "the outcome was never told";
    EXPECT_EQ (sent, std::optional<bool> (false));
    EXPECT_TRUE (server.requests().empty());
    sx::http::setServiceBaseUrl ({});
}

namespace
{
struct EmailDialog : sxtest::OverlayFixture
{
    juce::StringArray addresses;
    // Turns null when the dialog is deleted, which lets the tests check the deletion and TearDown
    // see whether anything is left to close.
    juce::Component::SafePointer<SxNamingDialog> dialog;
    void SetUp() override
    {
        host.root.setSize (800, 600);
        dialog = new SxEmailSignupDialog ([this] (const juce::String& a) { addresses.add (a); });
        run (dialog->animator, 450);
    }
    void TearDown() override
    {
        if (dialog != nullptr)
        {
            host.closeModalPanel (dialog.getComponent());
            host.root.deleteAllChildren();
        }
    }
    void finishClosing()
    {
        run (dialog->animator, 400);
        deliverMessages();
        deliverMessages();
    }
};
} // namespace

TEST_F (EmailDialog, TakesARealAddressAndReportsItAfterTheSlide)
{
    // Centred across the 800 wide root: (800 - 300) / 2 = 250. The box is centred in the dialog
    // likewise: (300 - 150) / 2 = 75.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (250, -25, 300, 200));
    EXPECT_EQ (dialog->nameBox->getBounds(), juce::Rectangle<int> (75, 100, 150, 25));
    // Inserting at the caret goes through the box's input filter, which drops the space.
    dialog->nameBox->insertTextAtCaret ("ann lee@example.org");
    EXPECT_EQ (dialog->nameBox->getText(), "annlee@example.org"); // "@" and "." are accepted

    dialog->nameBox->setText ("not-an-address");
    // The key counts as handled even though the address is refused.
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (dialog->closing); // stays open, box marked
    EXPECT_EQ (dialog->nameBox->findColour (juce::TextEditor::outlineColourId), juce::Colours::red);

    dialog->nameBox->setText ("ann@example.org");
    dialog->buttonClicked (dialog->okButton);
    finishClosing();
    EXPECT_EQ (addresses, juce::StringArray ("ann@example.org"));
    EXPECT_EQ (dialog, nullptr);
}

TEST_F (EmailDialog, EscapeSendsNothing)
{
    // The address is a valid one, so an empty list shows that Escape held it back and not the
    // address check.
    dialog->nameBox->setText ("ann@example.org");
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    finishClosing();
    EXPECT_TRUE (addresses.isEmpty());
    EXPECT_EQ (dialog, nullptr);
}
