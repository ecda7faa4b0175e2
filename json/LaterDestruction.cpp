/*
 * Moves non-empty documents to one worker thread, which frees them away from the caller. They wait
 * in a queue guarded by a mutex; the worker takes the whole queue at once and destroys it with the
 * mutex released, so adding is not held up meanwhile. The first value starts the thread; finishing
 * drains the queue and joins it, after which a later value starts another.
 */
#include "json/LaterDestruction.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/Memory.h"

namespace json {

namespace {

class Reaper;
Reaper& reaper();

class Reaper {
public:
    void add(UnknownElement&& value)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!running && !start()) {
            // Without a thread the value is destroyed here and now.
            lock.unlock();
            UnknownElement gone(std::move(value));
            return;
        }
        queue.push_back(std::move(value));
        wake.notify_one();
    }

    void finish()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!running)
            return;
        stopping = true;
        wake.notify_one();
        // run() needs the mutex to wake and return, so joining while holding it would deadlock.
        lock.unlock();
        worker.join();
        lock.lock();
        running = false;
        stopping = false;
    }

private:
    // Call with the mutex held: the new thread blocks on it at the top of run() until add() has
    // queued its value.
    bool start()
    {
        try {
            worker = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return false;
        }
        running = true;
        // The static initialiser runs once, so a thread started again after finish() does not
        // register the exit handler twice.
        static bool registered = std::atexit([] { reaper().finish(); }) == 0;
        (void)registered;
        return true;
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return !queue.empty() || stopping; });
            // A stop request alone does not end the loop: values still queued are destroyed first.
            if (queue.empty())
                return;
            std::vector<UnknownElement> taken;
            taken.swap(queue);
            lock.unlock();
            taken.clear();
            // What was freed here was made by the main thread: it makes
            // the next document from it again.
            donateFreeBlocks();
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<UnknownElement> queue;
    std::thread worker;
    bool running = false;
    bool stopping = false;
};

// Never destroyed: the thread may still run while static objects go.
Reaper& reaper()
{
    static Reaper* instance = new Reaper;
    return *instance;
}

}  // namespace

void destroyLater(Object& value)
{
    if (!value.Empty())
        reaper().add(UnknownElement(std::move(value)));
}

void destroyLater(Array& value)
{
    if (!value.Empty())
        reaper().add(UnknownElement(std::move(value)));
}

void finishDestroying() { reaper().finish(); }

}  // namespace json
