#pragma once
// Printing the finished picture, in place of the system's print operation: the picture is written
// as a lossless PNG to a temporary file and handed to the print system (CUPS) with the options of
// the shared print settings: no margins, scaled to fit the printable area, centred, and the
// orientation chosen from the picture (landscape when it is wider than high). The print system
// sits behind an interface so that tests and machines without printers can stand in for it.
#include "imaging/codecs/PhotoEncoders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class SxImageRgbaBytes;

namespace sx
{
// What the print panel and the print system are told; kept for the rest of the process (the
// shared print information), so a printer chosen once is proposed again.
struct PrintSettings
{
    int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0; // points
    bool fitToPage = true;
    bool centred = true;
    bool landscape = false;
    int copies = 1;
    juce::String printer; // empty: the print system's default
};

// The process-wide settings. Message thread only.
PrintSettings& sharedPrintSettings();

// Margins 0, fitted, centred, and landscape exactly when width > height.
void preparePrintSettings (PrintSettings& settings, int width, int height);

// The print system's options for the settings (name, value), in the order they are passed.
std::vector<std::pair<juce::String, juce::String>> printOptionsFor (const PrintSettings& settings);

struct PrinterInfo
{
    juce::String name;
    juce::String description;
    bool isDefault = false;
};

class PrintBackend
{
public:
    virtual ~PrintBackend() = default;
    virtual std::vector<PrinterInfo> listPrinters() = 0;
    // Why the print system cannot be used at all, as a sentence for the person; empty when it can.
    virtual juce::String unavailableReason() { return {}; }
    // Submits the file as one job. False with a sentence in error when the print system refuses it.
    virtual bool printFile (const juce::String& printer, const juce::File& file, const juce::String& title,
                            const std::vector<std::pair<juce::String, juce::String>>& options,
                            juce::String& error) = 0;
};

// The print system of the machine (CUPS). Its library (libraryName, a soname) is opened when the
// backend is first asked for something, not when the program starts; when it cannot be opened
// there are no printers, unavailableReason says why and printFile fails with that sentence.
class CupsPrintBackend : public PrintBackend
{
public:
    explicit CupsPrintBackend (const char* libraryName = "libcups.so.2");
    ~CupsPrintBackend() override;
    std::vector<PrinterInfo> listPrinters() override;
    juce::String unavailableReason() override;
    bool printFile (const juce::String& printer, const juce::File& file, const juce::String& title,
                    const std::vector<std::pair<juce::String, juce::String>>& options,
                    juce::String& error) override;

private:
    struct Cups;
    const Cups& cups();

    const char* libraryName;
    std::once_flag opened;
    std::unique_ptr<Cups> functions;
};

// The installed backend (CUPS until another is set; null restores it).
PrintBackend& printBackend();
void setPrintBackend (std::shared_ptr<PrintBackend> backend);

// Writes the picture to a temporary PNG, submits it with the settings' options to the settings'
// printer (the default printer when none is named) and deletes the file. False with a sentence in
// error when the picture cannot be written or the print system refuses the job.
bool printPicture (const SxImageRgbaBytes& picture, float dpiX, float dpiY, const PrintSettings& settings,
                   const juce::String& title, juce::String& error);

// The print panel: the printer (the print system's printers, the last used or the default one
// selected), the number of copies and the orientation, then Print or Cancel. It edits the settings
// and calls completion with true for Print. With no printer at all it says so and only cancels.
// Return in the printer or orientation box, while copies are typed, or on a button works that control
// alone; anywhere else it presses Print (SxDialogDefaultButton).
void showPrintPanel (juce::Component* window, PrintSettings& settings, std::function<void (bool)> completion);

// Stands in for the print panel (tests, scripted runs): gets the settings and the printers and
// answers through respond (once). An empty function restores the panel.
using PrintPanelRunner = std::function<void (
    PrintSettings& settings, const std::vector<PrinterInfo>& printers, std::function<void (bool)> respond)>;
void setPrintPanelRunner (PrintPanelRunner runner);
} // namespace sx
