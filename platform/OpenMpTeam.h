#pragma once
// The team an OpenMP runtime makes for the parallel regions the calling thread starts, sized to the
// threads that can be made. Libraries built with OpenMP (LibRaw's processing, through Debian's
// libraw_r) start such regions; the GNU runtime ends the process when it cannot make a thread of a
// team, so before one is started the team is cut to what the user's thread limit leaves beyond
// kThreadsLeftForOthers and to what could be made a moment ago (platform/ThreadRoom.h), which also
// finds starts refused for want of memory for their stacks; a team that cannot have all the
// threads it wants gets none. A team of one is the calling thread alone: the runtime makes no
// thread for it. A larger team's threads are made at once, in an empty region: the runtime keeps
// them waiting for the calling thread's next regions and makes new ones only for a larger team.
// The room is looked at, not held: threads that others start between the look and the making could
// take it, and the runtime would end the process. So a team is made only where the room found
// exceeds it by kOpenMpRoomToSpare more threads as well, far more than others start in that
// moment; otherwise the calling thread works alone.
//
// The size is the calling thread's own setting (the runtime's nthreads-var); the one before is put
// back when the object goes, so one made on each decode finds the runtime's default again. The
// runtime (the GNU one: its GOMP_parallel is called) is found among the loaded libraries, without
// linking to it; when none is loaded, nothing is done.
namespace sx
{
// The threads beyond a team's own that must be to be had for the team to be made.
inline constexpr int kOpenMpRoomToSpare = 8;

class OpenMpTeamWithinRoom
{
public:
    OpenMpTeamWithinRoom();
    ~OpenMpTeamWithinRoom();
    OpenMpTeamWithinRoom (const OpenMpTeamWithinRoom&) = delete;
    OpenMpTeamWithinRoom& operator= (const OpenMpTeamWithinRoom&) = delete;

private:
    int before = 0; // the setting found, 0 without a runtime
    int team = 1;
};
} // namespace sx
