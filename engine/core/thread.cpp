/*
 * Starts, joins or detaches a platform thread through one held handle; starting again lets an
 * earlier thread run on by itself. The older form hands its procedure over in a small heap block
 * and keeps a running flag for the worker.
 */
#include "engine/core/thread.h"

namespace {

struct PlainStart {
    cTHREAD::PlainProcedure procedure;
};

unsigned long runPlain(void* parameter) {
    PlainStart* start = static_cast<PlainStart*>(parameter);
    const cTHREAD::PlainProcedure procedure = start->procedure;
    delete start;
    return procedure();
}

}  // namespace

cTHREAD::~cTHREAD() { closeHandle(); }

plat::ThreadHandle* cTHREAD::start(Procedure procedure, void* parameter) {
    closeHandle();
    m_hThread = plat::startThread(procedure, parameter, &m_dwThreadId);
    if (m_hThread == nullptr) m_dwThreadId = 0;
    return m_hThread;
}

void cTHREAD::close() { closeHandle(); }

int cTHREAD::closeHandle() {
    if (m_hThread == nullptr) return 0;
    plat::detachThread(m_hThread);
    m_hThread = nullptr;
    return 1;
}

unsigned long cTHREAD::join() {
    if (m_hThread == nullptr) return 0;
    const unsigned long result = plat::joinThread(m_hThread);
    m_hThread = nullptr;
    m_running.store(false, std::memory_order_release);
    return result;
}

plat::ThreadHandle* cTHREAD::start(PlainProcedure procedure) {
    if (procedure == nullptr) return nullptr;
    PlainStart* startInfo = new PlainStart{procedure};
    // Raised before the thread exists, so a worker that tests the flag at once does not find it
    // down and leave.
    m_running.store(true, std::memory_order_release);
    if (start(runPlain, startInfo) == nullptr) {
        // runPlain deletes the block when the thread runs; with no thread, it still belongs to
        // this call.
        delete startInfo;
        m_running.store(false, std::memory_order_release);
    }
    return m_hThread;
}

void cTHREAD::stop() {
    m_running.store(false, std::memory_order_release);
    closeHandle();
}
