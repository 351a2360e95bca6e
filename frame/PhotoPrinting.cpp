#include "frame/PhotoPrinting.h"

#include "imaging/SxImageRgbaBytes.h"
#include "platform/OnDemandLibrary.h"
#include "ui/SxDialogDefaultButton.h"
#include "ui/SxDialogWindow.h"

// Only the declarations: the library is opened on first use, not linked.
#include <cups/cups.h>

namespace sx
{
namespace
{
std::shared_ptr<PrintBackend>& installedBackend()
{
    static std::shared_ptr<PrintBackend> backend;
    return backend;
}

PrintPanelRunner& customPrintRunner()
{
    static PrintPanelRunner runner;
    return runner;
}
} // namespace

PrintSettings& sharedPrintSettings()
{
    static PrintSettings settings;
    return settings;
}

// Leaves printer and copies as they are, so an earlier choice survives. A picture of 3000 by 2000
// gives landscape; a square one gives portrait.
void preparePrintSettings (PrintSettings& settings, int width, int height)
{
    settings.marginLeft = settings.marginRight = settings.marginTop = settings.marginBottom = 0;
    settings.fitToPage = true;
    settings.centred = true;
    settings.landscape = width > height;
}

std::vector<std::pair<juce::String, juce::String>> printOptionsFor (const PrintSettings& settings)
{
    std::vector<std::pair<juce::String, juce::String>> options;
    // IPP orientation-requested: 3 portrait, 4 landscape.
    options.emplace_back ("orientation-requested", settings.landscape ? "4" : "3");
    if (settings.fitToPage)
    {
        options.emplace_back ("fit-to-page", "true");
        options.emplace_back ("print-scaling", "fit");
    }
    if (settings.centred)
        options.emplace_back ("position", "center");
    options.emplace_back ("page-left", juce::String (settings.marginLeft));
    options.emplace_back ("page-right", juce::String (settings.marginRight));
    options.emplace_back ("page-top", juce::String (settings.marginTop));
    options.emplace_back ("page-bottom", juce::String (settings.marginBottom));
    // A count of 0 is sent as 1 and 1500 as 999; the panel keeps to a narrower 1 to 99.
    options.emplace_back ("copies", juce::String (juce::jlimit (1, 999, settings.copies)));
    return options;
}

// decltype takes only the type of each CUPS function, so no symbol is left for the linker to
// resolve. The pointers may be called only while problem is empty.
struct CupsPrintBackend::Cups
{
    decltype (&cupsGetDests2) getDests2 = nullptr;
    decltype (&cupsGetDest) getDest = nullptr;
    decltype (&cupsFreeDests) freeDests = nullptr;
    decltype (&cupsGetOption) getOption = nullptr;
    decltype (&cupsAddOption) addOption = nullptr;
    decltype (&cupsFreeOptions) freeOptions = nullptr;
    decltype (&cupsPrintFile2) printFile2 = nullptr;
    decltype (&cupsLastErrorString) lastErrorString = nullptr;
    juce::String problem; // empty when every function was found
};

// The pointer is kept, not the text, so the name must outlive the backend, as a string literal
// does.
CupsPrintBackend::CupsPrintBackend (const char* name) : libraryName (name) {}

// Defined here because destroying the unique_ptr needs the complete Cups, which the header only
// declares.
CupsPrintBackend::~CupsPrintBackend() = default;

const CupsPrintBackend::Cups& CupsPrintBackend::cups()
{
    // The first caller does the lookup and concurrent callers wait for it. A failure is kept too:
    // later calls return the same problem without trying again.
    std::call_once (opened,
                    [this]
                    {
                        functions = std::make_unique<Cups>();
                        auto& c = *functions;
                        auto library = OnDemandLibrary::open ({libraryName}, "printing");
                        library.find (c.getDests2, "cupsGetDests2");
                        library.find (c.getDest, "cupsGetDest");
                        library.find (c.freeDests, "cupsFreeDests");
                        library.find (c.getOption, "cupsGetOption");
                        library.find (c.addOption, "cupsAddOption");
                        library.find (c.freeOptions, "cupsFreeOptions");
                        library.find (c.printFile2, "cupsPrintFile2");
                        library.find (c.lastErrorString, "cupsLastErrorString");
                        c.problem = library.problem();
                    });
    return *functions;
}

juce::String CupsPrintBackend::unavailableReason()
{
    return cups().problem;
}

std::vector<PrinterInfo> CupsPrintBackend::listPrinters()
{
    std::vector<PrinterInfo> result;
    const Cups& api = cups();
    // An empty list can also mean that the library is unavailable; unavailableReason tells the two
    // apart.
    if (api.problem.isNotEmpty())
        return result;
    cups_dest_t* dests = nullptr;
    const int count = api.getDests2 (CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i)
    {
        // An instance is a further set of saved options for the same queue. PrinterInfo has room
        // for the queue's name alone, so only the plain entry is listed.
        if (dests[i].instance != nullptr)
            continue;
        PrinterInfo info;
        info.name = juce::String::fromUTF8 (dests[i].name);
        const char* description = api.getOption ("printer-info", dests[i].num_options, dests[i].options);
        info.description = description != nullptr ? juce::String::fromUTF8 (description) : info.name;
        info.isDefault = dests[i].is_default != 0;
        result.push_back (info);
    }
    api.freeDests (count, dests);
    return result;
}

// Settles the destination, builds the CUPS option array and submits. True means that the job was
// accepted, not that it has been printed.
bool CupsPrintBackend::printFile (const juce::String& printer, const juce::File& file,
                                  const juce::String& title,
                                  const std::vector<std::pair<juce::String, juce::String>>& options,
                                  juce::String& error)
{
    const Cups& api = cups();
    if (api.problem.isNotEmpty())
    {
        error = api.problem;
        return false;
    }
    juce::String destination = printer;
    if (destination.isEmpty())
    {
        cups_dest_t* dests = nullptr;
        const int count = api.getDests2 (CUPS_HTTP_DEFAULT, &dests);
        // With both names null CUPS returns the default destination, a pointer into dests, so its
        // name is copied before the array is freed.
        if (const cups_dest_t* d = api.getDest (nullptr, nullptr, count, dests))
            destination = juce::String::fromUTF8 (d->name);
        api.freeDests (count, dests);
    }
    if (destination.isEmpty())
    {
        error = "No printer is set up.";
        return false;
    }

    int numOptions = 0;
    cups_option_t* cupsOptions = nullptr;
    // cupsAddOption copies the strings and may move the array, so the new count and the pointer
    // both go into the next call.
    for (const auto& [name, value] : options)
        numOptions = api.addOption (name.toRawUTF8(), value.toRawUTF8(), numOptions, &cupsOptions);
    const int job =
        api.printFile2 (CUPS_HTTP_DEFAULT, destination.toRawUTF8(), file.getFullPathName().toRawUTF8(),
                        title.toRawUTF8(), numOptions, cupsOptions);
    // Freed before the result is tested, so success and failure both release the options. A job id
    // of 0 means failure.
    api.freeOptions (numOptions, cupsOptions);
    if (job == 0)
    {
        error = "The printer " + destination.quoted() +
                " did not take the job: " + juce::String::fromUTF8 (api.lastErrorString()) + ".";
        return false;
    }
    return true;
}

// Building the CUPS backend opens no library yet. Don't keep the reference across setPrintBackend,
// which may destroy the backend behind it.
PrintBackend& printBackend()
{
    auto& backend = installedBackend();
    if (backend == nullptr)
        backend = std::make_shared<CupsPrintBackend>();
    return *backend;
}

void setPrintBackend (std::shared_ptr<PrintBackend> backend)
{
    installedBackend() = std::move (backend);
}

bool printPicture (const SxImageRgbaBytes& picture, float dpiX, float dpiY, const PrintSettings& settings,
                   const juce::String& title, juce::String& error)
{
    const juce::TemporaryFile temporary (".png", juce::TemporaryFile::useHiddenFile);
    PhotoEncodeSettings png;
    png.format = SavedPhotoFormat::png;
    png.dpiX = dpiX;
    png.dpiY = dpiY;
    // On this early return the TemporaryFile destructor removes whatever was written.
    if (!encodePhotoFile (picture, temporary.getFile(), png, error))
        return false;
    const bool ok = printBackend().printFile (settings.printer, temporary.getFile(), title,
                                              printOptionsFor (settings), error);
    // Deleted as soon as printFile returns, so a backend has to be finished with the file by then.
    temporary.getFile().deleteFile();
    return ok;
}

//==================================================================================================

namespace
{
// Both buttons and the destructor go through answer, which lets just the first of them count. The
// settings are held by reference and must outlive the panel; Cancel leaves them untouched.
class PrintPanelComponent : public juce::Component
{
public:
    PrintPanelComponent (PrintSettings& s, std::vector<PrinterInfo> list, const juce::String& unavailable,
                         std::function<void (bool)> done)
        : settings (s), printers (std::move (list)), completion (std::move (done))
    {
        int selected = -1;
        for (size_t i = 0; i < printers.size(); ++i)
        {
            printerBox.addItem (printers[i].description, static_cast<int> (i) + 1);
            // The printer used last wins over the default wherever it stands. With default A
            // listed before B, and B used last, selected goes from 0 to 1; in the order B, A it
            // stays 0. If neither is found, the first printer is shown.
            if (printers[i].name == settings.printer || (selected < 0 && printers[i].isDefault))
                selected = static_cast<int> (i);
        }
        printerBox.setSelectedItemIndex (juce::jmax (0, selected), juce::dontSendNotification);
        orientationBox.addItemList ({"Portrait", "Landscape"}, 1);
        orientationBox.setSelectedItemIndex (settings.landscape ? 1 : 0, juce::dontSendNotification);
        copies.setRange (1.0, 99.0, 1.0);
        copies.setSliderStyle (juce::Slider::IncDecButtons);
        // A stored count of 150 shows as 99, and Print then writes 99 back.
        copies.setValue (juce::jlimit (1, 99, settings.copies), juce::dontSendNotification);

        for (auto [label, text] : {std::pair{&printerLabel, "Printer"}, std::pair{&copiesLabel, "Copies"},
                                   std::pair{&orientationLabel, "Orientation"}})
        {
            label->setText (text, juce::dontSendNotification);
            addAndMakeVisible (*label);
        }
        message.setText (
            unavailable.isNotEmpty()
                ? unavailable
                : "No printer is set up. Add a printer in the system's printer settings and try again.",
            juce::dontSendNotification);
        // Has to follow the loop above, whose addAndMakeVisible turns the labels on.
        // addChildComponent below leaves visibility as set here.
        const bool any = !printers.empty();
        for (juce::Component* c : std::initializer_list<juce::Component*>{
                 &printerBox, &orientationBox, &copies, &printerLabel, &copiesLabel, &orientationLabel})
            c->setVisible (any);
        addChildComponent (printerBox);
        addChildComponent (orientationBox);
        addChildComponent (copies);
        addChildComponent (message);
        message.setVisible (!any);
        printButton.setEnabled (any);
        addAndMakeVisible (printButton);
        addAndMakeVisible (cancelButton);
        printButton.onClick = [this] { answer (true); };
        cancelButton.onClick = [this] { answer (false); };
        setSize (420, 170);
    }

    // Closing the window without a button counts as Cancel; after an answer this does nothing.
    ~PrintPanelComponent() override { answer (false); }

    // Of the 170 pixels of height, 24 go to the border and 28 to the buttons; the remaining 118
    // hold three rows of 36, gap included.
    void resized() override
    {
        auto area = getLocalBounds().reduced (12);
        auto buttons = area.removeFromBottom (28);
        printButton.setBounds (buttons.removeFromRight (90));
        buttons.removeFromRight (8);
        cancelButton.setBounds (buttons.removeFromRight (90));
        message.setBounds (area);
        for (auto [label, control] :
             {std::pair<juce::Component*, juce::Component*>{&printerLabel, &printerBox},
              {&copiesLabel, &copies},
              {&orientationLabel, &orientationBox}})
        {
            auto row = area.removeFromTop (30);
            label->setBounds (row.removeFromLeft (100));
            control->setBounds (row.reduced (0, 2));
            area.removeFromTop (6);
        }
    }

private:
    void answer (bool print)
    {
        if (answered)
            return;
        // Set first, since closing the window leads to the destructor, which calls answer again.
        answered = true;
        if (print)
        {
            // No selection gives -1, and the stored printer then stays.
            const int index = printerBox.getSelectedItemIndex();
            if (index >= 0 && index < static_cast<int> (printers.size()))
                settings.printer = printers[static_cast<size_t> (index)].name;
            settings.landscape = orientationBox.getSelectedItemIndex() == 1;
            settings.copies = juce::roundToInt (copies.getValue());
        }
        // The settings are already written when the callback runs, so it can print from them.
        auto callback = std::move (completion);
        if (callback)
            callback (print);
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (print ? 1 : 0);
    }

    PrintSettings& settings;
    std::vector<PrinterInfo> printers;
    std::function<void (bool)> completion;
    juce::Label printerLabel, copiesLabel, orientationLabel, message;
    juce::ComboBox printerBox, orientationBox;
    juce::Slider copies;
    SxDialogDefaultButton printButton{"Print"}; // Return where no control uses it
    juce::TextButton cancelButton{"Cancel"};
    bool answered = false;
};
} // namespace

void showPrintPanel (juce::Component* window, PrintSettings& settings, std::function<void (bool)> completion)
{
    const auto printers = printBackend().listPrinters();
    if (customPrintRunner())
    {
        // The runner gets a reference to a local list, so one that answers later must copy what it
        // needs.
        customPrintRunner() (settings, printers, std::move (completion));
        return;
    }
    juce::DialogWindow::LaunchOptions options;
    // The dialog owns the panel, so deleting the dialog runs the panel's destructor and completion
    // is still called.
    options.content.setOwned (new PrintPanelComponent (settings, printers, printBackend().unavailableReason(),
                                                       std::move (completion)));
    options.dialogTitle = "Print";
    options.componentToCentreAround = window;
    options.resizable = false;
    launchDialogWindow (options);
}

void setPrintPanelRunner (PrintPanelRunner runner)
{
    customPrintRunner() = std::move (runner);
}
} // namespace sx
