#pragma once
// GenericAppComponentLayers: the frame's main component as the products derive from it. It
// finishes start-up on frame timer 1000 and owns the save button's road in an ordinary run: the
// share menu (save, save preset, follow, newsletter, support, send to), the notification panel,
// project panels and file drops.
#include "frame/GenericAppComponent.h"
#include "platform/SavesUnderWay.h"
#include "outreach/Notifications.h"
#include "outreach/SendToApp.h"
#include "outreach/SxProShareController.h"
#include "ui/ModalInput.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxPopoverComboBox.h"

#include <memory>

class GenericAppComponentLayers : public GenericAppComponent,
                                  public SxProShareDialogCallback,
                                  public SxAdvertisementCallback,
                                  public SxPopoverComboBoxCallback,
                                  public SxModalDropTarget
{
public:
    GenericAppComponentLayers();
    ~GenericAppComponentLayers() override;

    // Starts frame timer 1000 (100 ms), whose handler is the frame's initialiseComplete followed by
    // the send-to search and the share panel.
    void initialiseComplete() override;
    // Stops the id first; 1000 finishes start-up, 303 saves the project; other ids (and 303
    // afterwards) go to the frame's timers.
    void timerCallback (int timerId) override;
    // "savePhotoButton" in an ordinary run opens the share menu; the share call-out's dismissal
    // closes it; "getPhotoButton" in an ordinary run of a product with a project menu opens the
    // project pop-over instead of the photo panel; everything else goes to the frame.
    void controlChanged (juce::Component* control) override;
    bool isLayeredMode() const override { return false; }
    int getMaxLayers() override { return 10; }
    virtual bool hasProjectToSave() const { return false; }
    // Opens a photo (the frame's openImage). A product with a project to save asks "Save Project?"
    // first while the work has unsaved changes ("freshProject" false): see askToSaveBeforeReplacing,
    // while which the photo waits.
    void openImage (const juce::File& file, bool fitAfterwards) override;

    // Run by the main window right after the interface is built: the product's hook, then the top
    // bar's final tool-tips (the undo button keeps its own; inside a host the Apply button keeps
    // the one that names the host).
    void finishInterface() override;
    virtual void reservedHookH() {}
    // The final tool-tip of each top-bar control, by component name.
    struct TopBarTip
    {
        const char* componentName;
        const char* text;
    };
    static const std::vector<TopBarTip>& topBarTips();

    // The share menu.
    virtual void openShareMenu();
    virtual void createSharePanel();
    virtual void closeSharePanel();
    void menuItemChosen (int id) override;
    void closeMenu() override { closeSharePanel(); }
    // Renders at full resolution, writes the picture for the application of a menu id (100 and up)
    // and starts it on the file; failures are told.
    virtual void sendToApp (int menuId);
    // The signup request for an address the newsletter dialog took, sent in the background.
    virtual void sendEmailSignup (const juce::String& address);
    // The support mail's address: subject with the application, the system and the machine model.
    juce::String supportMailAddress() const;

    // Projects: saveProjectAs writes an open project in place (savesProjectInPlace) and asks for a
    // name otherwise, in the kit's save dialog (the save runs on timer 303 once the dialog is
    // confirmed; a cancelled dialog changes nothing; with openPending, the end of the dialog's
    // road, cancelled, saved or refused, goes to savedBeforeReplacing);
    // the dialog offers "Project.jhp", or for an open project that is not saved in place its own
    // name in its folder; openProjectPanel opens a project file chosen in the kit's open dialog.
    void saveProjectAs (bool openPending) override;
    void openProjectPanel() override;
    // The project save that timer 303 runs under its activity window, into projectPath.
    virtual void saveProjectNow();
    // Writes the project under a "Saving Project..." activity window; failures are told.
    bool saveProjectWithActivity (const juce::File& file);

    // The project pop-over at the get-photo button (ProjectPopover.cpp): "openProjectImageComboBox"
    // with "Open Image" (index 0) and "Open Project" (index 1), a new one at each opening.
    virtual void openProjectPopover();
    // A row chosen in "openProjectImageComboBox": index 0 runs getPhoto, any other openProjectPanel,
    // once the pop-over has closed (both run panels of their own). Other pop-overs are ignored.
    virtual void projectComboBoxChanged (SxPopoverComboBox* popover, int index);
    void itemSelected (SxPopoverComboBox* popover, int index) override
    {
        projectComboBoxChanged (popover, index);
    }
    // The pop-over of the last opening; null before the first.
    SxPopoverComboBox* getProjectPopover() const { return projectPopover.get(); }

    // Notifications: the panel is the outreach subsystem's; its links open in the browser.
    juce::Component* createNotificationPanel() override;
    void checkNotifications() override;
    void notificationClicked (const juce::String& link) override { openURL (link); }

    // File drops: a project file goes to the project opener, anything else to the photo opener;
    // only the first file counts. A drop on the window under a modal component comes here too
    // (SxModalDropTarget) and is a request as a file handed over is: under "Save Project?", a
    // panel or an activity window's wait it waits (DocumentRequests).
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    SxProShareController* getSharePanel() const { return sharePanel.get(); }
    SxProShareSendToAppController* getSendToController() const { return sendToController.get(); }
    bool isShareMenuOpen() const { return shareCallOut != nullptr; }

    // Menu ids of the share panel.
    enum ShareMenuId
    {
        kShareSave = 0,
        kShareSaveProject = 1,
        kShareSavePreset = 2,
        kShareFollowUs = 8,
        kShareNewsletterPage = 9,
        kShareEmailSupport = 10,
        kShareNewsletterDialog = 11,
    };

private:
    juce::String projectPath;
    bool openAfterProjectSave = false;
    // The save asked for in the dialog, from its confirmation until timer 303 has run it.
    std::unique_ptr<sx::SaveUnderWay> projectSaveAsked;
    std::unique_ptr<SxProShareController> sharePanel;
    juce::Component::SafePointer<SxCallOutBox> shareCallOut;
    std::unique_ptr<SxProShareSendToAppController> sendToController;
    std::unique_ptr<SxPopoverComboBox> projectPopover;
};
