#pragma once
// What a thread that wakes every millisecond asks of the system.

namespace zorodiv::platform {

// Names the calling thread, as debuggers, profilers and `top -H` show it. Linux shows at most
// the first 15 characters. Does nothing where the system cannot name threads.
void name_this_thread(const char* name);

// Asks that the calling thread run before ordinary threads when it wakes: for a thread that
// sleeps nearly all the time and must not miss its moment (a 5 ms tap on a busy machine).
// Windows grants it to every program; Linux only to a user allowed to raise priorities (by
// RLIMIT_NICE or CAP_SYS_NICE), and the thread otherwise stays as it was. Returns whether it
// was granted.
bool raise_this_thread_priority();

// While one lives, the system's timers tick every millisecond, so a wait of 1 ms ends after
// about 1 ms. Windows ticks every 15.6 ms by default, which would stretch every such wait to a
// whole tick; elsewhere waits are already that fine and this does nothing. Holding one costs
// power on Windows: hold it only while the fine waits are in use.
class FineTimers {
public:
    FineTimers();
    ~FineTimers();
    FineTimers(const FineTimers&) = delete;
    FineTimers& operator=(const FineTimers&) = delete;

private:
    bool held_ = false;
};

}  // namespace zorodiv::platform
