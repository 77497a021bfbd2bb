// A program run with its standard output into a pipe that this process reads, and its
// standard error into a file. Broken pipes are ignored in it, as many launchers leave them:
// a write whose reader has gone fails instead of ending the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmorant::testsystem {

// How a child ended: by exit (with its status) or by a signal (named).
struct ChildEnd
{
    bool exited = false;
    int exitStatus = 0;
    std::string signalName;
};

class PipedChild
{
public:
    // Starts the program (a path, not looked up) with these arguments. Throws
    // std::runtime_error when it cannot.
    PipedChild(const std::string &program, const std::vector<std::string> &arguments,
               const std::string &errorFile);
    // Kills a child not yet waited for, and waits for it.
    ~PipedChild();
    PipedChild(const PipedChild &) = delete;
    PipedChild &operator=(const PipedChild &) = delete;

    // Reads what the child has written, waiting for some: the bytes read, 0 at the end of
    // its output, below 0 on an error.
    std::ptrdiff_t read(char *into, std::size_t bytes);

    // Stops reading: the child's next write to its output finds no reader.
    void closeOutput();

    // Waits for the child to end. Throws std::runtime_error when it cannot be waited for.
    ChildEnd wait();

private:
    std::int64_t m_pid = -1;
    int m_output = -1;
};

} // namespace velmorant::testsystem
