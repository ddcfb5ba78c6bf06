// window_system_test.cpp -- the window system's messages and the bounded formatter
#include "tests/common/platform_support.h"

#include "platform/core/core.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

// What the procedure saw, one word a message, and where it was when it saw it.
std::string seen;
// record_proc reads this on WM_DESTROY. A test that posts its own quit clears it, so that
// destroying the window adds no second WM_QUIT. It outlives each test, so SetUp() puts it back to
// true.
bool quit_on_destroy = true;

// Creation, focus, size and destruction are answered here with 0. Every other message goes on to
// DefWindowProc after its word is written, and the tests depend on that: the default handling
// validates a painted window and destroys a closed one.
LRESULT record_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: seen += "create "; return 0;
    case WM_SETFOCUS: seen += "focus "; return 0;
    case WM_SIZE:
        // The word is made of the kind of sizing in wparam and the client size packed in lparam,
        // low word the width. SIZE_RESTORED with MAKELPARAM(500, 300) gives "size0:500x300 ".
        seen += "size" + std::to_string(wparam) + ":" + std::to_string(LOWORD(lparam)) + "x" +
                std::to_string(HIWORD(lparam)) + " ";
        return 0;
    // This must reach DefWindowProc. If it returned here the window would stay invalid, and each
    // later peek of an empty queue would give another paint.
    case WM_PAINT: seen += "paint "; break;
    // The word is written before DefWindowProc destroys the window. That destruction calls this
    // procedure again from inside, so "close " comes ahead of "destroy ".
    case WM_CLOSE: seen += "close "; break;
    case WM_DESTROY:
        seen += "destroy ";
        if (quit_on_destroy)
            PostQuitMessage(0);
        return 0;
    // Keys are written by their decimal code, so 'A' gives "key65 " and VK_LEFT gives "key37 ".
    // Characters are written as themselves: 'a' gives "chara ".
    case WM_KEYDOWN: seen += "key" + std::to_string(wparam) + " "; break;
    case WM_CHAR: seen += std::string("char") + static_cast<char>(wparam) + " "; break;
    default: seen += "msg" + std::to_string(message) + " "; break;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

class Windows : public FreshPlatform {
protected:
    HWND window = 0;

    void SetUp() override
    {
        FreshPlatform::SetUp();
        // The tests compare the whole string, so words left by an earlier test would make the next
        // one fail.
        seen.clear();
        quit_on_destroy = true;
    }
    // Registers the class as well as making the window, so a second call within one test needs
    // core_reset() first: a name already registered is refused. When it returns, `seen` already
    // holds the words of the opening, and a test that counts from here clears them.
    HWND open(int16_t show = SW_SHOWNORMAL)
    {
        WNDCLASS wc = {};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = record_proc;
        wc.hIcon = LoadIcon(0, IDI_APPLICATION);
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "SkyRake";
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return a handle. A caller therefore gets 0 if the creation failed.
        EXPECT_NE(RegisterClass(&wc), 0);
        window = CreateWindow("SkyRake", "Skyrake!", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 400, 250, 0, 0, 1, nullptr);
        EXPECT_NE(window, 0);
        ShowWindow(window, show);
        // Brings the paint at once, without a message loop, so that opening leaves no paint owed
        // that would turn up among a test's own messages.
        UpdateWindow(window);
        return window;
    }
    // Takes and dispatches messages until none waits; the words of what came out.
    std::string run_loop(int limit = 100)
    {
        std::string taken;
        MSG m;
        // The limit is tested before the peek, so the last round takes no message that would then
        // be lost undispatched. It also ends the loop when a paint is never validated. A quit uses
        // up one round like any other message.
        while (limit-- > 0 && PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                // Unlike a usual message loop, this one goes on after the quit. A message that
                // wrongly outlived the window would then still show up in `seen`.
                taken += "QUIT" + std::to_string(m.wParam) + " ";
                continue;
            }
            // Has to come before the dispatch: it works on the key message just taken and posts
            // the character that belongs to it to the end of the queue.
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        return taken;
    }
};

// ---------------------------------------------------------------------------------------------
// Messages

TEST_F(Windows, CreateAndShowSendTheirMessagesBeforeTheyReturn)
{
    // Sets up the class by hand instead of calling open(), because the test looks at `seen`
    // between the single calls that open() makes in one go.
    WNDCLASS wc = {};
    wc.lpfnWndProc = record_proc;
    wc.lpszClassName = "SkyRake";
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0);                 // once per process
    HWND w = CreateWindow("SkyRake", "Skyrake!", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                          CW_USEDEFAULT, 400, 250, 0, 0, 1, nullptr);
    ASSERT_NE(w, 0);
    // No loop has run, so the procedure was called from inside CreateWindow. Focus, size and paint
    // must wait for the calls below.
    EXPECT_EQ(seen, "create ");
    EXPECT_EQ(GetActiveWindow(), w);
    ShowWindow(w, SW_SHOWNORMAL);
    EXPECT_EQ(seen, "create focus size0:392x223 ");     // 400 x 250 outside, 392 x 223 inside
    UpdateWindow(w);
    EXPECT_EQ(seen, "create focus size0:392x223 paint ");
    UpdateWindow(w);                                  // validated by the default procedure
    EXPECT_EQ(seen, "create focus size0:392x223 paint ");
    EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 10, 10, 0, 0, 1, nullptr), 0);
}

TEST_F(Windows, ShowingReportsTheClientSizeTheBackEndGives)
{
    // Has to be set before open(), whose ShowWindow reports the size. The 400 x 250 passed to
    // CreateWindow then no longer decides what the program is told.
    headless_set_client_size(640, 400);
    open();
    EXPECT_EQ(seen, "create focus size0:640x400 paint ");
    // Forgets the registered class and the window, without which the second open() could not
    // register "SkyRake" again.
    core_reset();
    seen.clear();
    open(SW_SHOWMINIMIZED);
    // Minimised, the kind is 1 and the client area 0 x 0, and the paint still comes from
    // UpdateWindow.
    EXPECT_EQ(seen, "create focus size1:0x0 paint ");
}

TEST_F(Windows, QueuedMessagesComeInOrderAndPaintOnlyWhenNothingElseWaits)
{
    open();
    seen.clear();
    // Posted during set-up: nothing runs until the loop takes them.
    PostMessage(window, WM_KEYDOWN, 'A', 0);
    // core_post names no window, yet its message goes into the same queue as the posted ones and
    // keeps its place between the two keys.
    core_post(WM_SIZE, SIZE_RESTORED, MAKELPARAM(500, 300));
    // Asked for before the last key is posted, but a paint is no queue entry. It is a state of the
    // window, which is why the count below is 3 and not 4.
    InvalidateRect(window, nullptr, 0);
    PostMessage(window, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(seen, "");
    EXPECT_EQ(core_queued_messages(), 3u);
    // 'A' is translated while the size and VK_LEFT still wait, so its character lands behind both.
    // The arrow key yields no character, and the paint is made up once the queue is empty.
    run_loop();
    // The key down's character is queued behind what already waited; paint comes last.
    EXPECT_EQ(seen, "key65 size0:500x300 key37 chara paint ");
    MSG m;
    EXPECT_EQ(PeekMessage(&m, 0, 0, 0, PM_REMOVE), 0);
}

TEST_F(Windows, PaintStaysUntilTheWindowIsValidated)
{
    open();
    InvalidateRect(window, nullptr, 0);
    MSG m;
    ASSERT_EQ(PeekMessage(&m, 0, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(m.message, WM_PAINT);
    ASSERT_EQ(PeekMessage(&m, 0, 0, 0, PM_REMOVE), 1);   // not dispatched: still owed
    EXPECT_EQ(m.message, WM_PAINT);
    // The dispatch settles the debt, as record_proc hands the paint to DefWindowProc. Taking the
    // message with PM_REMOVE did not.
    DispatchMessage(&m);
    EXPECT_EQ(PeekMessage(&m, 0, 0, 0, PM_REMOVE), 0);
}

TEST_F(Windows, CloseDestroysAndQuitIsTheVeryNextMessage)
{
    open();
    seen.clear();
    PostMessage(window, WM_CLOSE, 0, 0);
    PostMessage(window, WM_KEYDOWN, 'B', 0);          // arrives after the close: never handled
    InvalidateRect(window, nullptr, 0);
    // The first dispatch does all the work: the close destroys the window, WM_DESTROY posts the
    // quit, and the key and the paint go with the window. The next peek finds the quit.
    std::string taken = run_loop();
    EXPECT_EQ(seen, "close destroy ");
    EXPECT_EQ(taken, "QUIT0 ");
    EXPECT_EQ(GetActiveWindow(), 0);
    MSG m;
    EXPECT_EQ(PeekMessage(&m, 0, 0, 0, PM_REMOVE), 0);  // no paint, no key for a window gone
    // The handle is now of a window that is gone, so the post is refused with 0. The core_post
    // after it has no window to go to and must leave nothing in the queue.
    EXPECT_EQ(PostMessage(window, WM_KEYDOWN, 'C', 0), 0);
    core_post(WM_SIZE, 0, 0);
    EXPECT_EQ(PeekMessage(&m, 0, 0, 0, PM_REMOVE), 0);
}

TEST_F(Windows, QuitJumpsTheQueueWithItsCode)
{
    open();
    quit_on_destroy = false;
    PostMessage(window, WM_KEYDOWN, 'A', 0);
    // Posted after the key but read before it. The 7 shows that the exit code travels in wParam.
    PostQuitMessage(7);
    MSG m;
    ASSERT_EQ(PeekMessage(&m, 0, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7);
    ASSERT_EQ(PeekMessage(&m, 0, 0, 0, PM_REMOVE), 1);  // once only; the queue goes on
    EXPECT_EQ(m.message, WM_KEYDOWN);
}

TEST_F(Windows, AFilterTakesOnlyTheMessagesInItsRangeBothEndsIncluded)
{
    // The game asks with no filter; a caller that gives one gets the waiting messages from
    // filter_min to filter_max, both included, in the queue's order (the quit first, the
    // paint last, as without a filter), and the rest wait on.
    struct Case {
        const char* name;
        // Both 0 means no filter, as in Windows. Otherwise the quit and the paint are held to the
        // range too, although neither is an ordinary entry of the queue.
        UINT min, max;
        const char* taken;
    } cases[] = {
        {"no filter", 0, 0, "quit keydown char size keyup paint"},
        {"one message", WM_KEYUP, WM_KEYUP, "keyup"},
        {"the lowest of a range", WM_KEYDOWN, WM_KEYDOWN + 1, "keydown keyup"},
        {"the highest of a range", WM_KEYUP, WM_CHAR, "char keyup"},
        {"the paint alone", WM_PAINT, WM_PAINT, "paint"},
        {"the quit alone", WM_QUIT, WM_QUIT, "quit"},
        {"the size alone", WM_SIZE, WM_SIZE, "size"},
        {"from the paint to the quit", WM_PAINT, WM_QUIT, "quit paint"},
        {"everything but the size", WM_SIZE + 1, 0xFFFF, "quit keydown char keyup paint"},
        {"nothing waits in range", WM_CHAR + 1, 0xFFFF - 1, ""},
        {"below every message", 1, WM_SIZE - 1, ""},
    };
    for (const Case& c : cases) {
        // Most cases leave messages behind that their filter passed over, so each starts from an
        // empty core, a fresh back end and a new window.
        core_reset();
        headless_reset();
        open();
        quit_on_destroy = false;
        // Clears away whatever the opening may have left, so that only the messages made below can
        // be taken.
        run_loop();
        PostMessage(window, WM_KEYDOWN, 'A', 0);
        PostMessage(window, WM_CHAR, 'a', 0);
        core_post(WM_SIZE, SIZE_RESTORED, MAKELPARAM(500, 300));
        PostMessage(window, WM_KEYUP, 'A', 0);
        InvalidateRect(window, nullptr, 0);
        // Asked for last, expected first: with no filter the order is quit, the four posted
        // messages as they were posted, then the paint.
        PostQuitMessage(0);
        std::string taken;
        MSG m;
        // The paint never leaves by itself: it ends the round.
        for (int n = 0; n < 10 && PeekMessage(&m, 0, c.min, c.max, PM_REMOVE); ++n) {
            // Messages are only named here, neither translated nor dispatched. The key down
            // therefore adds no second character to the one posted, and the paint stays owed.
            const UINT got = m.message;
            EXPECT_TRUE((c.min == 0 && c.max == 0) || (got >= c.min && got <= c.max))
                << c.name << ": " << got;
            taken += std::string(taken.empty() ? "" : " ") +
                     (got == WM_QUIT      ? "quit"
                      : got == WM_SIZE    ? "size"
                      : got == WM_KEYDOWN ? "keydown"
                      : got == WM_CHAR    ? "char"
                      : got == WM_KEYUP   ? "keyup"
                      : got == WM_PAINT   ? "paint"
                                          : "other");
            if (got == WM_PAINT)
                break;
        }
        EXPECT_EQ(taken, c.taken) << c.name;
    }
}

TEST_F(Windows, AWindowFilterAndNoRemoveLeaveTheQueueAsItWas)
{
    open();
    run_loop();
    PostMessage(window, WM_KEYDOWN, 'A', 0);
    PostMessage(window, WM_KEYUP, 'A', 0);
    MSG m;
    // Two messages wait, but neither is for this handle, so the peek must come back empty and
    // leave them alone.
    EXPECT_EQ(PeekMessage(&m, window + 1, 0, 0, PM_REMOVE), 0) << "no message of that window";
    // The key up waits behind the key down, so the filter has to look past the first entry. With
    // PM_NOREMOVE the same peek gives the same message twice and the count stays at 2.
    ASSERT_EQ(PeekMessage(&m, window, WM_KEYUP, WM_KEYUP, PM_NOREMOVE), 1);
    EXPECT_EQ(m.message, WM_KEYUP);
    ASSERT_EQ(PeekMessage(&m, window, WM_KEYUP, WM_KEYUP, PM_NOREMOVE), 1) << "still there";
    EXPECT_EQ(m.message, WM_KEYUP);
    EXPECT_EQ(core_queued_messages(), 2u);
    // With removal the key down comes first again: the filtered looks did not move the key up to
    // the front.
    ASSERT_EQ(PeekMessage(&m, window, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(m.message, WM_KEYDOWN);
    ASSERT_EQ(PeekMessage(&m, 0, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(m.message, WM_KEYUP);
    EXPECT_EQ(PeekMessage(&m, 0, 0, 0, PM_REMOVE), 0);
}

TEST_F(Windows, EventsCollectedByTheBackEndArriveInTheSamePeek)
{
    open();
    seen.clear();
    int pumps = 0;
    headless_on_pump(
        [](void* context) {
            // The lambda captures nothing and reaches the test's counter through the context
            // pointer instead.
            int& n = *static_cast<int*>(context);
            if (++n == 2)
                core_post(WM_CLOSE, 0, 0);
        },
        &pumps);
    MSG m;
    // Each peek pumps the back end once, before it looks at the queue. The second call raises the
    // counter to 2, which posts the close, and that same call must already return it.
    EXPECT_EQ(PeekMessage(&m, 0, 0, 0, PM_REMOVE), 0);  // pump 1: nothing yet
    ASSERT_EQ(PeekMessage(&m, 0, 0, 0, PM_REMOVE), 1);  // pump 2 posts the close
    EXPECT_EQ(m.message, WM_CLOSE);
    EXPECT_EQ(pumps, 2);
}

TEST_F(Windows, AFloodedQueueCountsWhatItDrops)
{
    open();
    constexpr int posted = 5000;
    int accepted = 0;
    // PostMessage gives 1 for a message taken and 0 for one refused, so the sum is the number
    // accepted. The index goes along in wparam to show later which ones were kept.
    for (int i = 0; i < posted; ++i)
        accepted += PostMessage(window, 0x0400, static_cast<WPARAM>(i), 0);
    // Taken and dropped must add up to what was posted: had 1200 been accepted, the counter would
    // have to say 3800.
    EXPECT_EQ(core_dropped_messages(), static_cast<uint32_t>(posted - accepted));
    EXPECT_GE(accepted, 1000);
    MSG m;
    for (int i = 0; i < accepted; ++i) {
        ASSERT_EQ(PeekMessage(&m, 0, 0, 0, PM_REMOVE), 1);
        // A queue that overwrote its oldest entries would start at a higher index here.
        ASSERT_EQ(m.wParam, i);                     // the first ones, in order
    }
}

TEST_F(Windows, AFloodLeavesRoomForTheWindowsOwnMessagesAndAlwaysForItsClose)
{
    // Set-up and the intro take nothing from the queue: whatever floods it then, the size
    // the window was given and a close still get in, and the loop's first reading ends the game.
    struct Case {
        const char* name;
        UINT flood;
        // False where the flood itself is of sizes or of the program's own messages: these may
        // fill the room that input messages have to leave free. The close gets in either way.
        bool size_gets_in;
    } cases[] = {
        {"key downs", WM_KEYDOWN, true},
        {"key ups", WM_KEYUP, true},
        {"characters", WM_CHAR, true},
        {"mouse buttons", WM_RBUTTONDOWN, true},
        {"sizes", WM_SIZE, false},
        {"messages of the program's own", 0x0400, false},
    };
    for (const Case& c : cases) {
        core_reset();
        seen.clear();
        open();
        seen.clear();
        int accepted = 0;
        for (int i = 0; i < 10000; ++i)
            accepted += core_post(c.flood, 0, 0) ? 1 : 0;
        EXPECT_GT(accepted, 1000) << c.name;
        EXPECT_EQ(core_post(WM_SIZE, SIZE_RESTORED, MAKELPARAM(500, 300)), c.size_gets_in)
            << c.name;
        EXPECT_TRUE(core_post(WM_CLOSE, 0, 0)) << c.name;
        // Accepted as well, even with the queue full. The expected words still hold one close
        // only, because the first one destroys the window.
        EXPECT_TRUE(core_post(WM_CLOSE, 0, 0)) << c.name << ": a second close";
        // The default of 100 rounds would stop in the middle of the flood and never reach the
        // close, so the limit lies above the 10000 messages posted.
        std::string taken = run_loop(20000);
        EXPECT_EQ(taken, "QUIT0 ") << c.name;
        EXPECT_EQ(GetActiveWindow(), 0) << c.name << ": the window was not closed";
        const std::string end = c.size_gets_in ? "size0:500x300 close destroy " : "close destroy ";
        // Fatal, because the subtraction below is unsigned: with fewer words than `end` it would
        // wrap to a huge start and substr would throw. Only the tail is compared, since the number
        // of flood words before it depends on the queue's capacity.
        ASSERT_GE(seen.size(), end.size()) << c.name;
        EXPECT_EQ(seen.substr(seen.size() - end.size()), end) << c.name;
    }
}

TEST_F(Windows, HandlesAreNonzeroAndTheDeviceContextIsGivenBack)
{
    open();
    HDC dc = GetDC(window);
    EXPECT_NE(dc, 0);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_EQ(ReleaseDC(window, dc), 0);             // not twice
    EXPECT_NE(GetStockObject(WHITE_BRUSH), 0);
    EXPECT_NE(LoadIcon(0, IDI_APPLICATION), 0);
    EXPECT_NE(LoadCursor(0, IDC_ARROW), 0);
}

TEST_F(Windows, MessageBoxWritesTheTextToStandardError)
{
    struct Case { const char* text; const char* out; } cases[] = {
        {"SR.LEV not found.", "SkyRake: SR.LEV not found.\n"},
        {"nsprites=1 n=2\n", "SkyRake: nsprites=1 n=2\n"},   // no second line break
        {"", "SkyRake: \n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        // The line is the caption, a colon and the text, closed by exactly one line break whether
        // or not the text brought its own.
        MessageBox(GetActiveWindow(), c.text, "SkyRake", MB_OK | MB_ICONSTOP);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.out);
    }
}

TEST_F(Windows, PlatformExitEndsTheProcessWithItsStatus)
{
    // EXPECT_EXIT runs the call in a child process, so the test program itself lives on to check
    // the second status.
    EXPECT_EXIT(platform_exit(1), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(platform_exit(0), testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------------------------
// Formatting

TEST(Wsprintf, FormatsAndNeverWritesPastTheBuffer)
{
    // Larger than any size passed below, so that the byte just behind the allowed part can be read
    // by check().
    char buffer[80];
    auto run = [&](size_t size, auto... args) {
        // Fills the buffer with a mark on each run, so that a byte written too far shows as
        // something other than '#'.
        std::memset(buffer, '#', sizeof buffer);
        int16_t n = wsprintf(buffer, size, args...);
        // Copying the text out relies on the closing zero, which needs a size of at least 1. Size
        // 0 is therefore tried on its own at the end.
        return std::pair<std::string, int16_t>(buffer, n);
    };
    // Reads the shared buffer as the last run left it, so each run belongs inside the call to its
    // own check.
    auto check = [&](const char* what, std::pair<std::string, int16_t> got, const char* want,
                     size_t size) {
        EXPECT_EQ(got.first, want) << what;
        // The count is of characters written, not of those the full text would need: "abcdefgh"
        // cut to 5 bytes gives 4.
        EXPECT_EQ(got.second, static_cast<int16_t>(std::strlen(want))) << what;
        EXPECT_EQ(buffer[size], '#') << what << ": wrote past the buffer";
    };
    check("plain", run(50, "Out of virtual buffer memory."), "Out of virtual buffer memory.", 50);
    check("numbers", run(50, "%d %d %u %x %X", -12, int16_t{INT16_MIN}, 65535u, 0xbeefu, 0xbeefu),
          "-12 -32768 65535 beef BEEF", 50);
    check("32-bit", run(50, "%ld %ld", int32_t{INT32_MAX}, int32_t{INT32_MIN}),
          "2147483647 -2147483648", 50);
    check("text and characters", run(50, "%s=%c%%", "name", 'Q'), "name=Q%", 50);
    check("widths", run(50, "[%5d][%-4d][%03d]", 42, 7, 5), "[   42][7   ][005]", 50);
    check("cut at the size", run(5, "abcdefgh"), "abcd", 5);
    check("room for the zero only", run(1, "abc"), "", 1);
    // Four bytes hold "x=1" and the zero. A number is cut between its digits rather than left out
    // whole.
    check("cut inside a number", run(4, "x=%d", 12345), "x=1", 4);
    // The longest fatal text, into the 50 bytes the original kept for it.
    check("the sprite report", run(50, "nsprites=%d n=%d width=%d height=%d nbytes=%d\n", -32768,
                                   -32768, -32768, -32768, -32768),
          "nsprites=-32768 n=-32768 width=-32768 height=-327", 50);
    // With size 0 not even the closing zero may be written, so the first byte must keep its mark.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(wsprintf(buffer, 0, "abc"), 0);
    EXPECT_EQ(buffer[0], '#');
}

} // namespace
