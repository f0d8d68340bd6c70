#include "core/senales.h"

#include <QSocketNotifier>

#include <csignal>
#include <stdexcept>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSenales[] = {SIGTERM, SIGINT};

// The pipe from the handler to the event loop; one program, one pair.
int tuberia[2] = {-1, -1};
struct sigaction anteriores[std::size(kSenales)];

void manejador(int senal) {
    const unsigned char byte = static_cast<unsigned char>(senal);
    // Nothing to do when the pipe is full: a signal is already waiting to be read.
    [[maybe_unused]] const ssize_t escritos = ::write(tuberia[1], &byte, 1);
}

} // namespace

TerminacionPorSenal::TerminacionPorSenal(std::function<void(int)> alTerminar, QObject* parent)
    : QObject(parent), alTerminar_(std::move(alTerminar)) {
    if (tuberia[0] >= 0)
        throw std::logic_error("Solo puede haber un manejo de señales a la vez.");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, tuberia) != 0)
        throw std::runtime_error("No se pudo preparar el manejo de señales.");
    aviso_ = new QSocketNotifier(tuberia[0], QSocketNotifier::Read, this);
    connect(aviso_, &QSocketNotifier::activated, this, &TerminacionPorSenal::leer);
    struct sigaction accion {};
    accion.sa_handler = manejador;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSenales); ++i)
        sigaction(kSenales[i], &accion, &anteriores[i]);
}

TerminacionPorSenal::~TerminacionPorSenal() {
    for (std::size_t i = 0; i < std::size(kSenales); ++i)
        sigaction(kSenales[i], &anteriores[i], nullptr);
    delete aviso_;
    ::close(tuberia[0]);
    ::close(tuberia[1]);
    tuberia[0] = tuberia[1] = -1;
}

void TerminacionPorSenal::leer() {
    unsigned char byte = 0;
    if (::read(tuberia[0], &byte, 1) == 1 && alTerminar_)
        alTerminar_(byte);
}
