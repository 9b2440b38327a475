// Window messages over QLocalServer and QLocalSocket, scoped to the user.
#include "platform/LocalMessages.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QVariant>

#include "platform/SharedMemory.h"

namespace platform {

namespace {

// Carries 32-bit codes between programs over a local socket, one code per connection. Both sides
// derive the socket's name through ServerName. The sender connects, writes four bytes and waits
// for one answer byte; the receiver calls onMessage between reading and answering, so an answer
// means that the handler has returned.
constexpr char kAnswer = 1;

// The user's runtime folder is private to the user; without one the name is scoped to the user.
QString ServerName(const std::string& name) {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return runtime + "/" + QString::fromStdString(name);
  return QString::fromStdString(UserSharedMemoryKey(name));
}

// Lowest byte first: 0x0401 becomes 01 04 00 00. Decode must mirror this order.
QByteArray Encode(uint32_t code) {
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((code >> (8 * i)) & 0xFF);
  return bytes;
}

uint32_t Decode(const QByteArray& bytes) {
  uint32_t code = 0;
  // The step through uint8_t keeps a byte of 0x80 or more from being sign-extended into the higher
  // bits.
  for (int i = 0; i < 4; ++i) code |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
  return code;
}

}  // namespace

struct CMessageWindow::Impl {
  QLocalServer server;
};

CMessageWindow::CMessageWindow() : m_pImpl(std::make_unique<Impl>()) {
  m_pImpl->server.setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(&m_pImpl->server, &QLocalServer::newConnection, [this] {
    while (QLocalSocket* socket = m_pImpl->server.nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      // One message of four bytes per connection; nothing more is read.
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        // readyRead may come before all four bytes are there, or again after them; the property
        // lets each connection deliver one code only.
        if (socket->property("done").toBool() || socket->bytesAvailable() < 4) return;
        socket->setProperty("done", true);
        const uint32_t code = Decode(socket->read(4));
        // Runs before the answer, so a handler slower than the sender's timeout makes
        // SendWindowMessage return false although the code was delivered.
        if (onMessage) onMessage(code);
        socket->write(&kAnswer, 1);
        socket->flush();
        socket->disconnectFromServer();
      });
    }
  });
}

CMessageWindow::~CMessageWindow() { Close(); }

bool CMessageWindow::Listen(const std::string& name) {
  Close();
  // The probe has to precede removeServer, which would otherwise take the socket away from a
  // running program.
  if (FindMessageWindow(name, 500)) return false;
  // Nobody answers under the name: a socket file left behind by a program that ended goes.
  QLocalServer::removeServer(ServerName(name));
  return m_pImpl->server.listen(ServerName(name));
}

void CMessageWindow::Close() {
  if (m_pImpl->server.isListening()) m_pImpl->server.close();
}

bool CMessageWindow::IsListening() const { return m_pImpl->server.isListening(); }

bool FindMessageWindow(const std::string& name, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(ServerName(name));
  const bool found = socket.waitForConnected(timeoutMs);
  if (found) socket.disconnectFromServer();
  return found;
}

bool SendWindowMessage(const std::string& name, uint32_t code, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(ServerName(name));
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(Encode(code));
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  // Any byte other than kAnswer counts as failure.
  char answer = 0;
  return socket.read(&answer, 1) == 1 && answer == kAnswer;
}

}  // namespace platform
