/*
 * Keeps SIGTERM and SIGINT blocked and turns their arrival into a callback on the event loop.
 * BloquearSenalesDeTerminacion blocks them in the calling thread. TerminacionPorSenal blocks them
 * again, opens a signalfd on the same set, and lets a socket notifier call leer when the
 * descriptor becomes readable. The object records whether SIGTERM was already blocked, so its
 * destructor can put the mask back as it found it.
 */
#include "core/senales.h"

#include <QSocketNotifier>

#include <csignal>
#include <stdexcept>

#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t senalesDeTerminacion() {
    sigset_t senales;
    sigemptyset(&senales);
    sigaddset(&senales, SIGTERM);
    sigaddset(&senales, SIGINT);
    return senales;
}

} // namespace

void BloquearSenalesDeTerminacion() {
    const sigset_t senales = senalesDeTerminacion();
    pthread_sigmask(SIG_BLOCK, &senales, nullptr);
}

TerminacionPorSenal::TerminacionPorSenal(std::function<void(int)> alTerminar, QObject* parent)
    : QObject(parent), alTerminar_(std::move(alTerminar)) {
    const sigset_t senales = senalesDeTerminacion();
    sigset_t anteriores;
    pthread_sigmask(SIG_BLOCK, &senales, &anteriores);
    yaBloqueadas_ = sigismember(&anteriores, SIGTERM) == 1;
    descriptor_ = signalfd(-1, &senales, SFD_NONBLOCK | SFD_CLOEXEC);
    if (descriptor_ < 0)
        throw std::runtime_error("No se pudo preparar el manejo de señales.");
    aviso_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
    connect(aviso_, &QSocketNotifier::activated, this, &TerminacionPorSenal::leer);
}

TerminacionPorSenal::~TerminacionPorSenal() {
    delete aviso_;
    ::close(descriptor_);
    if (!yaBloqueadas_) {
        const sigset_t senales = senalesDeTerminacion();
        pthread_sigmask(SIG_UNBLOCK, &senales, nullptr);
    }
}

void TerminacionPorSenal::leer() {
    signalfd_siginfo info{};
    // A short read, or a read that finds nothing yet on the non-blocking descriptor, calls
    // nothing, and an empty callback is skipped.
    if (::read(descriptor_, &info, sizeof info) == static_cast<ssize_t>(sizeof info) && alTerminar_)
        alTerminar_(static_cast<int>(info.ssi_signo));
}
