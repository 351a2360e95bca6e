#pragma once
// The host application the program works for: the kinds that GenericAppComponent::isHost (and the
// preset manager's callback) ask about besides single host codes; the frame holds the code itself.
enum HostKind : int
{
    kNoHost = 0,            // the program runs on its own
    kAnyHost = 1,           // any host application: codes 2, 3, 4, 8, 9, 10 and 11
    kHostCodes5To7 = 7,     // the host codes 5, 6 and 7 (never set by this program)
    kPhotosEditingHost = 8, // the photos editing mode
};
