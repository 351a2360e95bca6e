/*
 * Checks printing from the settings and the panel down to the job a printer receives. A picture is
 * written to a temporary PNG, handed to the print backend with its options, and the file is
 * deleted afterwards. The backend is shared by the whole process, so the fixture installs a
 * recording one for each test and takes it out again. The panel tests drive the real dialog
 * through JUCE's message loop and are skipped without a display. The last test uses the CUPS
 * backend with a library name that cannot be loaded.
 */
#include "imaging/SxImageRgbaBytes.h"
#include "frame/PhotoPrinting.h"
#include "support/PhotoReadBack.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
// Records jobs instead of printing them. A test sets the printers and the refusal beforehand and
// inspects the jobs afterwards.
struct FakePrintBackend : sx::PrintBackend
{
    struct Job
    {
        juce::String printer, title;
        juce::File file;
        sxtest::ReadBack picture;
        std::map<juce::String, juce::String> options;
    };
    std::vector<sx::PrinterInfo> printers;
    std::vector<Job> jobs;
    // Empty accepts every job; any other text refuses it with that text as the error.
    juce::String refusal;

    std::vector<sx::PrinterInfo> listPrinters() override { return printers; }
    bool printFile (const juce::String& printer, const juce::File& file, const juce::String& title,
                    const std::vector<std::pair<juce::String, juce::String>>& options,
                    juce::String& error) override
    {
        // The PNG is decoded during the call, because the file is gone once printPicture returns.
        Job job{printer, title, file, sxtest::readPngFile (file), {}};
        for (const auto& [name, value] : options)
            job.options[name] = value;
        // Recorded before the refusal is looked at, so a refused job can be inspected too.
        jobs.push_back (job);
        if (refusal.isNotEmpty())
            error = refusal;
        return refusal.isEmpty();
    }
};

struct PrintingTest : ::testing::Test
{
    // Initialised before the constructor body installs it. The shared pointer lets the test read
    // the jobs while the printing code uses the same object.
    std::shared_ptr<FakePrintBackend> backend = std::make_shared<FakePrintBackend>();
    PrintingTest() { sx::setPrintBackend (backend); }
    ~PrintingTest() override
    {
        // Both settings outlive the fixture, so they are cleared or the next test would inherit
        // them.
        sx::setPrintBackend (nullptr);
        sx::setPrintPanelRunner (nullptr);
    }
};
} // namespace

TEST_F (PrintingTest, ThePictureIsFittedToThePageInTheOrientationOfItsShape)
{
    // In IPP, "3" asks for portrait and "4" for landscape. Only a picture wider than high is
    // landscape: 40 x 30 gives "4", while 30 x 40 and the square 30 x 30 give "3".
    const struct
    {
        int w, h;
        const char* orientation;
    } cases[] = {{40, 30, "4"}, {30, 40, "3"}, {30, 30, "3"}};
    for (const auto& c : cases)
    {
        auto* picture = new SxImageRgbaBytes (c.w, c.h);
        picture->fill (sxPackColor (10, 200, 30, 255));
        sx::PrintSettings settings;
        settings.marginLeft = 36; // a left-over value is reset
        settings.printer = "office";
        // Chooses the orientation from the size and clears the margins, but keeps the chosen
        // printer, as the checks below show.
        sx::preparePrintSettings (settings, c.w, c.h);
        juce::String error;
        EXPECT_TRUE (sx::printPicture (*picture, 300.0f, 300.0f, settings, "Slatecraft", error)) << error;
        // The picture is reference counted, so it is released, not deleted. The job holds its own
        // decoded copy, and the checks below no longer need the original.
        picture->release();

        ASSERT_FALSE (backend->jobs.empty());
        // The jobs of all rows pile up in one backend; the last is this row's.
        const auto& job = backend->jobs.back();
        EXPECT_EQ (job.printer, "office");
        EXPECT_EQ (job.title, "Slatecraft");
        ASSERT_TRUE (job.picture.ok);
        EXPECT_EQ (job.picture.width, c.w);
        EXPECT_EQ (job.picture.height, c.h);
        EXPECT_EQ (job.picture.at (0, 0)[1], 200);
        EXPECT_FALSE (job.file.exists()); // the temporary file is gone
        // The lookup with at() throws for an absent option, where operator[] would quietly add an
        // empty one.
        EXPECT_EQ (job.options.at ("orientation-requested"), c.orientation) << c.w << " x " << c.h;
        EXPECT_EQ (job.options.at ("fit-to-page"), "true");
        EXPECT_EQ (job.options.at ("position"), "center");
        for (const char* margin : {"page-left", "page-right", "page-top", "page-bottom"})
            EXPECT_EQ (job.options.at (margin), "0") << margin;
    }
}

TEST_F (PrintingTest, ARefusedJobIsReported)
{
    backend->refusal = "The printer is out of paper.";
    SxImageRgbaBytes picture (8, 8);
    juce::String error;
    EXPECT_FALSE (sx::printPicture (picture, 72.0f, 72.0f, sx::sharedPrintSettings(), "x", error));
    EXPECT_EQ (error, "The printer is out of paper.");
    // The temporary file must be removed after a refusal as well.
    EXPECT_FALSE (backend->jobs.back().file.exists());

    // A picture without pixels never reaches the printer.
    SxImageRgbaBytes empty;
    EXPECT_FALSE (sx::printPicture (empty, 72.0f, 72.0f, sx::sharedPrintSettings(), "x", error));
    // Still the one job refused above.
    EXPECT_EQ (backend->jobs.size(), 1u);
}

TEST_F (PrintingTest, ThePanelProposesTheLastOrDefaultPrinterAndKeepsTheChoice)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    // The fields are the printer's own name, the name shown in the panel and whether it is the
    // default.
    backend->printers = {{"lab", "Lab Printer", false}, {"office", "Office Printer", true}};
    sx::PrintSettings settings;
    settings.landscape = true;

    // The panel itself: the default printer is proposed; Print keeps the choice.
    std::vector<bool> answers;
    sx::showPrintPanel (nullptr, settings, [&] (bool print) { answers.push_back (print); });
    sxtest::waitUntil (
        []
        {
            return dynamic_cast<juce::DialogWindow*> (
                       juce::ModalComponentManager::getInstance()->getModalComponent (0)) != nullptr;
        });
    auto* window =
        dynamic_cast<juce::DialogWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    ASSERT_NE (window, nullptr);
    auto* content = window->getContentComponent();
    juce::ComboBox* boxes[2] = {};
    int found = 0;
    // The boxes are told apart by their order among the children: printer first, orientation
    // second. The limit of two keeps the array from overflowing.
    for (auto* child : content->getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child); box != nullptr && found < 2)
            boxes[found++] = box;
    ASSERT_EQ (found, 2);
    EXPECT_EQ (boxes[0]->getText(), "Office Printer");
    EXPECT_EQ (boxes[1]->getText(), "Landscape");
    // Index 0 is "Lab Printer". The synchronous notification lets the panel take in the choice
    // before Print is clicked.
    boxes[0]->setSelectedItemIndex (0, juce::sendNotificationSync);
    for (auto* child : content->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == "Print")
            button->triggerClick();
    sxtest::waitUntil ([&] { return !answers.empty(); }); // the click is posted
    EXPECT_EQ (answers, std::vector<bool> ({true}));
    // The settings keep the printer's own name, not the "Lab Printer" shown in the box.
    EXPECT_EQ (settings.printer, "lab");
    EXPECT_TRUE (settings.landscape);
}

// Return in the print panel: where it opens (nothing chosen yet) it prints; in the printer or
// orientation box it opens that box's list and nothing more; on Cancel it cancels. The keys go in
// through the panel's window to its focused component, as the window system delivers them.
TEST_F (PrintingTest, ReturnPrintsOnlyWhereNoControlUsesIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    backend->printers = {{"lab", "Lab Printer", false}, {"office", "Office Printer", true}};
    sx::PrintSettings settings;
    std::vector<bool> answers;
    juce::DialogWindow* window = nullptr;
    // Starts a fresh panel with no answers and points window at it. Every answer closes the panel,
    // so it must be called again before the next key goes in.
    const auto open = [&]
    {
        answers.clear();
        sx::showPrintPanel (nullptr, settings, [&] (bool print) { answers.push_back (print); });
        window = dynamic_cast<juce::DialogWindow*> (
            juce::ModalComponentManager::getInstance()->getModalComponent (0));
        return window != nullptr && sxtest::waitUntil ([&] { return window->isShowing(); });
    };
    // Sends Return, first moving the focus if a component is given. The focus is asked for
    // repeatedly because the window may not be ready to take it at the first attempt.
    const auto press = [&] (juce::Component* focus)
    {
        if (focus != nullptr)
        {
            ASSERT_TRUE (sxtest::waitUntil (
                [&]
                {
                    focus->grabKeyboardFocus();
                    return focus->hasKeyboardFocus (false);
                },
                5000));
        }
        window->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    };
    // Finds the child of the given type at that index. The null pointer passed in only names the
    // type. Children of other types do not count: for text button 1, the first button lowers the
    // index to 0 and the second is returned.
    const auto child = [&] (auto* type, int index) -> decltype (type)
    {
        for (auto* c : window->getContentComponent()->getChildren())
            if (auto* t = dynamic_cast<decltype (type)> (c); t != nullptr && index-- == 0)
                return t;
        return nullptr;
    };

    // As it opens, Return prints.
    ASSERT_TRUE (open());
    ASSERT_TRUE (sxtest::waitUntil ([&] { return window->hasKeyboardFocus (true); }));
    press (nullptr);
    ASSERT_TRUE (sxtest::waitUntil ([&] { return !answers.empty(); })) << "Return did not print";
    EXPECT_EQ (answers, std::vector<bool> ({true}));

    // In each box, Return opens the box's list; the panel stays, unanswered.
    for (int box = 0; box < 2; ++box)
    {
        SCOPED_TRACE (box);
        ASSERT_TRUE (open());
        auto* combo = child (static_cast<juce::ComboBox*> (nullptr), box);
        ASSERT_NE (combo, nullptr);
        press (combo);
        ASSERT_TRUE (sxtest::waitUntil ([&] { return combo->isPopupActive(); }));
        // The list comes up asynchronously: closed once it shows.
        ASSERT_TRUE (sxtest::waitUntil ([] { return juce::PopupMenu::dismissAllActiveMenus(); }));
        ASSERT_TRUE (sxtest::waitUntil ([&] { return !combo->isPopupActive(); }));
        // Runs the message loop a little longer, so that a late answer would arrive before the
        // check.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_TRUE (answers.empty()) << "Return in a combo box answered the print panel";
        // Cancel, focused, takes Return as its own.
        press (child (static_cast<juce::TextButton*> (nullptr), 1));
        ASSERT_TRUE (sxtest::waitUntil ([&] { return !answers.empty(); }));
        EXPECT_EQ (answers, std::vector<bool> ({false}));
    }
}

TEST (CupsPrintBackend, WithoutItsLibraryThereAreNoPrintersAndPrintingSaysWhy)
{
    // Without the library the backend must still construct and answer calls: an empty list, and a
    // reason naming the library.
    auto backend = std::make_shared<sx::CupsPrintBackend> ("libsx-absent-cups.so.2");
    EXPECT_TRUE (backend->listPrinters().empty());
    const auto reason = backend->unavailableReason();
    EXPECT_TRUE (reason.contains ("libsx-absent-cups.so.2") && reason.contains ("printing")) << reason;

    // The whole print road gives the person that sentence, not a silent failure.
    sx::setPrintBackend (backend);
    auto* picture = new SxImageRgbaBytes (8, 6);
    sx::PrintSettings settings;
    juce::String error;
    EXPECT_FALSE (sx::printPicture (*picture, 72.0f, 72.0f, settings, "Board", error));
    EXPECT_EQ (error, reason);
    picture->release();
    // This test does not use the fixture, so it has to clear the shared backend itself.
    sx::setPrintBackend (nullptr);
}
