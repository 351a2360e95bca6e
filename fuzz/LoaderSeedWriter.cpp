// Writes the seed corpora of the loader fuzzers, one folder per target below the folder named on
// the command line, made by the program's own writers.
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/ResourcePackWriter.h"
#include "imaging/SxImageBlob.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/SxPropertySet.h"
#include "platform/SettingsText.h"
#include "support/PhotoFixtures.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace
{
// Every seed is written, or the writer stops with an error (a fuzzer would start without it).
void write (const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    if (!folder.createDirectory().wasOk() || !folder.getChildFile (name).replaceWithData (data, size))
    {
        std::cerr << "cannot write the seed " << folder.getChildFile (name).getFullPathName() << "\n";
        std::exit (1);
    }
}
void write (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    write (folder, name, bytes.getData(), bytes.getSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: loader_seed_writer <folder>\n";
        return 2;
    }
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto picture = sxtest::gradientPicture (12, 8);
    const auto png = sxtest::makePng (picture), jpeg = sxtest::makeJpeg (picture), gif = sxtest::makeGif();
    SxImageRgbaBytes image (6, 4);
    image.fill (sxPackColor (200, 100, 50, 128));

    // Settings files in each form the framework writes: XML, binary, compressed binary.
    const auto scratch = root.getChildFile ("scratch.plist");
    for (const auto& [name, format] : {std::pair<const char*, juce::PropertiesFile::StorageFormat> {"xml.plist", juce::PropertiesFile::storeAsXML},
                                       {"binary.plist", juce::PropertiesFile::storeAsBinary},
                                       {"compressed.plist", juce::PropertiesFile::storeAsCompressedBinary}})
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = format;
        options.millisecondsBeforeSaving = -1;
        {
            juce::PropertiesFile settings (scratch, options);
            settings.setValue ("windowSavedState", "120 90 1100 720");
            settings.setValue ("lastVersionNumber", 69120);
            settings.setValue ("ImagePath", "/home/someone/Pictures/caf\xc3\xa9.jpg");
            settings.saveIfNeeded();
        }
        juce::MemoryBlock bytes;
        scratch.loadFileAsData (bytes);
        write (root.getChildFile ("settings_file"), name, bytes);
        scratch.deleteFile();
    }
    // The program's own writer: text XML cannot carry (kept in base64), line ends, past U+FFFF, text
    // that reads as XML; a value kept as an element with CDATA and a comment, as earlier versions
    // could have it; and the shapes that made the framework's loader slow, small here: references,
    // many keys, many attribute names (past the reader's limit), one element with too many.
    {
        juce::StringPairArray values;
        values.set ("ImagePath", juce::String ("/home/someone/trip") + juce::String::charToString (1) + "/beach.jpg");
        values.set ("lines", "one\r\ntwo\rthree\n\tfour");
        values.set ("faces", juce::String::charToString (0x1f600) + juce::String::charToString (0xffff));
        values.set (juce::String::charToString (0x1b) + "key", "<b  a='1'>x &amp; y</b>");
        juce::MemoryOutputStream text;
        sx::writeSettingsText (values, text);
        write (root.getChildFile ("settings_file"), "program.plist", text.getData(), text.getDataSize());
    }
    const auto writeText = [&] (const char* name, const std::string& text)
    { write (root.getChildFile ("settings_file"), name, text.data(), text.size()); };
    writeText ("element.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"look\">\n"
                                "    <plist version=\"1.0\"><dict><key>a</key><string>x<![CDATA[<&>]]><!-- c -->y</string></dict></plist>\n"
                                "  </VALUE>\n  <VALUE name=\"space\"> <![CDATA[ ]]> </VALUE>\n</PROPERTIES>\n");
    // Elements after text inside a value, which the framework's loader crashed on.
    writeText ("mixed.plist", "<PROPERTIES><VALUE name=\"m\"><a>t<b><c/></b>u<d one=\"" + std::string (70, 'x') +
                                  "\" two=\"y\"/></a></VALUE></PROPERTIES>");
    {
        std::string references = "<PROPERTIES><VALUE name=\"r\" val=\"", keys = "<PROPERTIES>", names = "<PROPERTIES>";
        for (int i = 0; i < 200; ++i)
        {
            references += "&amp;&#1073;&#x1F600;";
            keys += "<VALUE name=\"k" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>";
            names += "<VALUE name=\"n" + std::to_string (i) + "\" a" + std::to_string (i) + "=\"\"/>";
        }
        writeText ("references.plist", references + "\"/></PROPERTIES>");
        writeText ("keys.plist", keys + "</PROPERTIES>");
        writeText ("names.plist", names + "</PROPERTIES>");
        std::string wide = "<PROPERTIES><VALUE name=\"w\"";
        for (int i = 0; i < 20; ++i)
            wide += " a" + std::to_string (i) + "=\"\"";
        writeText ("wide.plist", wide + "/></PROPERTIES>");
    }

    // Property sets: the XML list (with an image) and the key/value stream, behind the selector byte.
    SxPropertySet set;
    set.setString ("name", "Chalk 01");
    set.setFloat ("strength", 0.75f);
    set.addImage (&image, "photo");
    {
        juce::MemoryOutputStream xml;
        xml.writeByte (0);
        xml << set.createXml()->toString();
        write (root.getChildFile ("property_set"), "xml", xml.getMemoryBlock());
        juce::MemoryOutputStream stream;
        stream.writeByte (1);
        set.writeToStream (stream);
        write (root.getChildFile ("property_set"), "stream", stream.getMemoryBlock());
    }

    // Property lists of the shapes the XML guard reads or refuses at its limits: texts in the data
    // form (control characters, CR), the usual prolog with a document type and a version, CDATA,
    // comments and raw tabs in an attribute, the most attributes an element and a document may
    // have and one more, runs of entities, and keys on which the framework's string hash agrees.
    {
        const auto folder = root.getChildFile ("property_set");
        auto writeXml = [&] (const juce::String& name, const juce::String& text)
        {
            juce::MemoryOutputStream xml;
            xml.writeByte (0);
            xml << text;
            write (folder, name, xml.getMemoryBlock());
        };
        SxPropertySet typed;
        typed.setString ("textEditorString", juce::String ("Hi") + juce::String::charToString (0x0b) + "there" +
                                                 juce::String::charToString (0x01) + "!");
        typed.setString ("lines", "line one\r\nline two\r");
        typed.setString (juce::String ("key") + juce::String::charToString (0x0d), juce::String::charToString (0xfffe));
        typed.setString ("blank", " \t ");
        writeXml ("xml-data-form", typed.createXml()->toString());
        writeXml ("xml-prolog", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Example//DTD "
                                "PLIST 1.0//EN\" \"http://example.com/plist.dtd\">\n<plist version=\"1.0\"><dict><key>a</key>"
                                "<string>b</string></dict></plist>");
        writeXml ("xml-cdata", "<plist a=\"x\ty\r\nz\"><dict><!-- c --><key>k</key><string>x<![CDATA[y\r\n]]>"
                               "<![CDATA[]]>&#x1F4F7;</string></dict></plist>");
        writeXml ("xml-attributes", "<plist a=\"1\" b=\"2\" c=\"3\" d=\"4\"><dict e=\"5\" f=\"6\" g=\"7\" h=\"8\"/></plist>");
        writeXml ("xml-attributes-over", "<plist a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\"><dict/></plist>");
        writeXml ("xml-entities", "<plist version=\"" + juce::String::repeatedString ("&amp;", 2000) +
                                      "\"><dict><key>k</key><string>" + juce::String::repeatedString ("&lt;", 2000) +
                                      "</string></dict></plist>");
        SxPropertySet colliding;
        const juce::String halves[] = {juce::String ("A") + juce::String::charToString (0x85), "B "};
        for (int i = 0; i < 64; ++i)
        {
            juce::String key ("k");
            for (int bit = 0; bit < 6; ++bit)
                key += halves[(i >> bit) & 1];
            colliding.setString (key, juce::String (i));
        }
        writeXml ("xml-colliding-keys", colliding.createXml()->toString());
        juce::MemoryOutputStream stream;
        stream.writeByte (1);
        colliding.writeToStream (stream);
        write (folder, "stream-colliding-keys", stream.getMemoryBlock());
    }

    // Stored images: PNG, JPEG, GIF, JRA and an image record as projects keep it.
    const auto stored = root.getChildFile ("stored_image");
    write (stored, "png", png.data(), png.size());
    write (stored, "jpeg", jpeg.data(), jpeg.size());
    write (stored, "gif", gif.data(), gif.size());
    {
        juce::MemoryOutputStream jra;
        RAWJuceImageFormat().writeImageToStream (image.toJuceImage(), jra);
        write (stored, "jra", jra.getMemoryBlock());
        // An "IMAG" chunk of an old project, and the bare compressed record.
        const auto record = SxImageBlob::compress (image.width, image.height, image.pixels, 4);
        juce::MemoryOutputStream chunk;
        chunk.writeInt (0x47414D49);
        chunk.writeInt (static_cast<int> (record.getSize()));
        chunk << record;
        write (stored, "imag-chunk", chunk.getMemoryBlock());
        write (stored, "bare-record", record);
    }

    // A resource pack with a PNG, a JPEG and a group alias.
    {
        juce::MemoryOutputStream pack;
        writeResourcePack (pack,
                           {{"Textures", {{"a.png", juce::MemoryBlock (png.data(), png.size())},
                                          {"b.jpg", juce::MemoryBlock (jpeg.data(), jpeg.size())}}},
                            {"Fun Stuff", {{"c.gif", juce::MemoryBlock (gif.data(), gif.size())}}}},
                           1);
        write (root.getChildFile ("resource_pack"), "pack.bin", pack.getMemoryBlock());
    }

    // A hand-over message of two paths and the mark of a name too long to send.
    {
        juce::MemoryOutputStream message;
        message.write ("SXH1", 4);
        const uint32_t count = 3;
        message.write (&count, 4);
        const char overlong[] = "\0long\xe2\x80\xa6name.jpg";
        for (const auto& path : {std::string ("/home/someone/a b.jpg"), std::string ("/tmp/caf\xc3\xa9.png"),
                                 std::string (overlong, sizeof (overlong) - 1)})
        {
            const auto length = static_cast<uint32_t> (path.size());
            message.write (&length, 4);
            message.write (path.data(), length);
        }
        write (root.getChildFile ("hand_over"), "paths-and-a-name-too-long", message.getMemoryBlock());
    }

    // The temporary photo file as the program writes it.
    if (image.saveToTempFile ("seedBeforeEdit.tmp"))
    {
        juce::MemoryBlock bytes;
        SxImageRgbaBytes::tempFile ("seedBeforeEdit.tmp").loadFileAsData (bytes);
        write (root.getChildFile ("temp_photo_file"), "photo.tmp", bytes);
        SxImageRgbaBytes::deleteTempFile ("seedBeforeEdit.tmp");
    }

    // Command-line names: plain, spaced, accented, a trailing quote, an overlong NUL.
    const auto names = root.getChildFile ("command_line_path");
    int n = 0;
    for (const char* name : {"photo.jpg", "/home/someone/my photo.png", "caf\xc3\xa9.tif", "photo.png\"", "ov\xc0\x80" "AAAA.jpg"})
        write (names, juce::String (n++), name, std::strlen (name));

    // Notification files: the web service's reply, a seen list, a reminder with its picture, and
    // the text that looped the framework's XML parser.
    const auto notifications = root.getChildFile ("notification_files");
    const auto writeSet = [&] (const char* name, const SxPropertySet& notification) {
        const auto text = notification.createXml()->toString();
        write (notifications, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
    };
    {
        SxPropertySet feed;
        feed.setString ("notificationID", "launch-1");
        feed.setString ("imageURL", "https://www.parlume.example/pic.png");
        feed.setString ("navigateToURL", "https://www.parlume.example/new");
        feed.setString ("blacklist", "com.other.app, parlume.sketch");
        writeSet ("feed", feed);
        SxPropertySet seen;
        seen.setBool ("launch-1", true);
        seen.setBool ("hello", true);
        writeSet ("seen-list", seen);
        feed.setString ("image", juce::MemoryBlock (png.data(), png.size()).toBase64Encoding());
        feed.setString ("productID", "slatecraft");
        writeSet ("reminder", feed);
        const char* looping = "<?x?><PROPERTIES><?xp\"?>t";
        write (notifications, "looping", looping, std::strlen (looping));
    }

    // Desktop entries: a photos application, one of the maker's with an icon, a hidden one.
    const auto entries = root.getChildFile ("desktop_entry");
    for (const auto& [name, text] : {std::pair<const char*, const char*> {"photos", "[Desktop Entry]\nType=Application\nName=Album\nName[fr]=Album photo\nExec=true %F\nMimeType=image/png;image/jpeg;\nCategories=Graphics;Photography;\n"},
                                     {"maker", "[Desktop Entry]\nType=Application\nName=Sketchcraft\nExec=sh %f\nIcon=sketchcraft\nTryExec=sh\n"},
                                     {"hidden", "# a comment\n[Desktop Entry]\nType=Application\nName=Hidden\nExec=true\nNoDisplay=true\n\n[Desktop Action New]\nName=New\nExec=true --new\n"}})
        write (entries, name, text, std::strlen (text));

    // The colour history as the program writes it (four channel keys per slot), and the looping
    // text that stalled the framework's reader.
    {
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = -1;
        {
            juce::PropertiesFile history (scratch, options);
            for (int slot = 0; slot < 3; ++slot)
                for (const char* channel : {"red", "green", "blue", "alpha"})
                    history.setValue (channel + juce::String (slot), 40 * slot + 15);
            history.saveIfNeeded();
        }
        juce::MemoryBlock bytes;
        scratch.loadFileAsData (bytes);
        write (root.getChildFile ("color_history"), "history.plist", bytes);
        scratch.deleteFile();
        const char looping[] = "<?x?><PROPERTIES><?xp\"?>t";
        write (root.getChildFile ("color_history"), "looping.plist", looping, sizeof (looping) - 1);
    }

    // Image store rows (key length, key, value length, value): a PNG and a JPEG under plain keys, a
    // GIF under a key with an overlong NUL, and an empty value.
    {
        juce::MemoryOutputStream rows;
        const auto row = [&] (const char* key, const void* value, size_t size)
        {
            rows.writeByte (static_cast<char> (std::strlen (key)));
            rows.write (key, std::strlen (key));
            rows.writeShort (static_cast<short> (size));
            rows.write (value, size);
        };
        row ("Clip Art/a.png", png.data(), png.size());
        row ("b.jpg", jpeg.data(), jpeg.size());
        row ("ov\xc0\x80.gif", gif.data(), gif.size());
        row ("empty", "", 0);
        write (root.getChildFile ("image_store"), "rows", rows.getMemoryBlock());
    }

    // Records of built-in presets: as the program writes them, with Windows line ends, one that
    // lists a file of the person's, and one of names holding paths.
    for (const auto& [name, text] :
         {std::pair<const char*, const char*>{"record",
                                              "Ours.jpg\t1f2e3d4c5b6a7988\nOurs.pre\t8c0b3f1a2d4e5f60\n"},
          {"crlf", "Ours.jpg\t1f2e3d4c5b6a7988\r\nOurs.pre\t8c0b3f1a2d4e5f60\r\n"},
          {"mine", "Mine.pre\t0123456789abcdef\nOurs.pre\t8c0b3f1a2d4e5f60\n\n\tx\n"},
          {"paths", "Ours.x//y\t0\n../Mine.pre\t0\n.\t0\nOurs.jpg\t1f2e3d4c5b6a7988\n"}})
        write (root.getChildFile ("built_in_record"), name, text, std::strlen (text));

    // Favourites texts as the preset lists write them (every name followed by ";"), with names
    // that begin or end with a space, differ only in case, repeat, or hold other scripts and
    // astral characters; and as a person's editing may leave them: doubled separators, text after
    // the last ";", none at all, and a long list.
    {
        const auto favourites = root.getChildFile ("favourites");
        std::string many;
        for (int i = 0; i < 500; ++i)
            many += "Preset " + std::to_string (i) + ";";
        const std::pair<const char*, std::string> texts[] = {
            {"written", "Blue Board;Chalk Dust;"},
            {"spaces-and-case", " Sunset;Chalk;chalk;\xc3\x89t\xc3\xa9 ;a.b;"},
            {"repeated", "A;B;A;"},
            {"astral", "\xf0\x9f\x98\x80 Smile;\xd0\x9c\xd0\xb5\xd0\xbb;"},
            {"doubled", "A;;B;; "},
            {"unclosed", "A;B"},
            {"no-separator", "A"},
            {"many", many},
        };
        for (const auto& [name, text] : texts)
            write (favourites, name, text.data(), text.size());
    }

    std::cout << "wrote the loader seeds to " << root.getFullPathName() << "\n";
    return 0;
}
