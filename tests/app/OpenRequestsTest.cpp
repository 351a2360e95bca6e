// Files handed to the running application: one path opens as a photo or a project, several go
// to the open-files operation together, anything else is ignored.
#include "frame/GenericAppComponent.h"
#include "frame/GenericApplication.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
class RecordingComponent : public GenericAppComponent
{
public:
    void openImage (const juce::File& file, bool fit) override
    {
        images.push_back ({file.getFullPathName(), fit});
    }
    void openProjectWithPrompt (const juce::File& file) override
    {
        projects.push_back (file.getFullPathName());
    }
    void openFiles (const std::vector<juce::String>& files) override { lists.push_back (files); }

    std::vector<std::pair<juce::String, bool>> images;
    std::vector<juce::String> projects;
    std::vector<std::vector<juce::String>> lists;
};
} // namespace

TEST (OpenRequests, PathsReachThePhotoOrProjectRoad)
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
    const auto spaced = folder.child ("my photo.jpg");
    const auto plain = folder.child ("b.png");
    spaced.create();
    plain.create();
    GenericApplication app;
    RecordingComponent component;
    app.setMainComponent (&component);

    app.openPaths ({spaced.getFullPathName()});
    ASSERT_EQ (component.images.size(), 1u);
    EXPECT_EQ (component.images[0].first, spaced.getFullPathName());
    EXPECT_TRUE (component.images[0].second);

    app.openPaths ({folder.child ("Old Work.JHP").getFullPathName()});
    app.openPaths ({folder.child ("older.jrp").getFullPathName()});
    EXPECT_EQ (component.projects.size(), 2u);

    // Several files go to the list road together, then each opens in turn (never their joined
    // text, which names no file).
    app.openPaths ({spaced.getFullPathName(), plain.getFullPathName()});
    ASSERT_EQ (component.lists.size(), 1u);
    EXPECT_EQ (component.lists[0],
               (std::vector<juce::String>{spaced.getFullPathName().quoted(), plain.getFullPathName()}));
    ASSERT_EQ (component.images.size(), 3u);
    EXPECT_EQ (component.images[1].first, spaced.getFullPathName());
    EXPECT_EQ (component.images[2].first, plain.getFullPathName());

    // Inside the photo-library exchange the list road takes them all.
    component.hostCode = 8;
    app.openPaths ({spaced.getFullPathName(), plain.getFullPathName()});
    EXPECT_EQ (component.lists.size(), 2u);
    EXPECT_EQ (component.images.size(), 3u);
    component.hostCode = 0;

    // A relative name opens nothing; a folder and a missing file go to the photo road, which tells
    // the user why they cannot be opened.
    app.anotherInstanceStarted ("b.png");
    app.anotherInstanceStarted ({});
    EXPECT_EQ (component.images.size(), 3u);
    app.openPaths ({folder.get().getFullPathName()});
    app.openPaths ({folder.child ("missing.png").getFullPathName()});
    EXPECT_EQ (component.images.size(), 5u);

    // A path is taken as given: a quote at its end is part of the name, even where the name without
    // it is a file too. A whole command line loses only a pair of quotes around it.
    const auto quoteNamed = folder.child ("b.png\"");
    quoteNamed.create();
    app.openPaths ({quoteNamed.getFullPathName()});
    ASSERT_EQ (component.images.size(), 6u);
    EXPECT_EQ (component.images.back().first, quoteNamed.getFullPathName());
    app.anotherInstanceStarted (spaced.getFullPathName().quoted());
    ASSERT_EQ (component.images.size(), 7u);
    EXPECT_EQ (component.images.back().first, spaced.getFullPathName());
    app.setMainComponent (nullptr);
}
