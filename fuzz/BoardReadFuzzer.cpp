// libFuzzer entry over the board reader: an effect preset's bytes (the board's settings as a
// property list, as the built-in presets and a project's board text hold them, or as a short
// container's key/value stream, in which each object's own property list stands unescaped) read
// as the preset road reads them, loaded into a real board (ChalkboardEffect::loadSettings: every
// object's stored set, its pictures and their checksums, each picture decoded in full to see that
// it is whole, as a board opened is) with a note of what was left out, then,
// when anything was read, the board rendered once over a small photo, so that each chalk object's
// masks are built from what it read and every object is drawn with its paint and erasing.
//
// The photo object's and the image objects' own masks are left as they are: their outline is
// drawn on a plane 2000 pixels long whatever the object's size, which takes four seconds or more
// an object in this build, and a bounded run would spend its time on a few inputs. They are drawn
// with the chalk mask of their picture instead.
#include "BoardHost.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/PresetContainer.h"
#include "model/SettingsLoadNotes.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Never destroyed: shutting the framework down from a static's destructor, after the
    // framework's own statics are gone, frees its list of objects deleted at shutdown twice.
    static auto& host = *new sxfuzz::BoardHost();

    const auto contents = sx::readPresetData (data, size, sx::PresetBody::board);
    if (const_cast<SxPropertySet&> (contents.settings).getAllProperties().size() == 0)
        return 0;

    ChalkboardEffect board;
    board.setCallback (&host.photos);
    board.setItemRenderThreads (1);
    SettingsLoadNotes notes;
    LayerSettingsOptions options;
    options.notes = &notes;
    board.loadSettings (contents.settings, options);

    // (See above.)
    for (auto* item : board.getItems())
        if (isImageObject (*item))
            static_cast<SxChalkboardImageItem*> (item)->maskDirty = false;
    LayerRenderContext context;
    context.input = host.photo.get();
    board.invalidate (true);
    board.applyEffect (context);
    return 0;
}
