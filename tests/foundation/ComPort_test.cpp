/*
 * Tests TComPort against a pseudo-terminal pair, with the port's slave end standing in for a
 * serial device such as a scale. SetUp maps the name COM3 to the slave's path through
 * VORLAN_PUERTOS and installs callbacks that count opens and closes and collect received text.
 * Each case then drives the master end: it writes bytes the port must deliver, or reads what the
 * port sent. Port threads are counted through /proc/self/task names. This checks that an open port
 * runs one event thread, and that closing or destroying the port ends it. SetUp waits for that
 * count to reach zero, so one case's thread cannot leak into the next.
 */
#include "foundation/ComPort.h"
#include "platform/serial/Puerto.h"
#include "support/Pty.h"
#include "support/RaizPrueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <cstring>
#include <termios.h>

namespace {

// The event threads of ports this process has open, by the name each port's
// thread takes ("Puerto COM3"): other threads of the process (Qt's pool, for
// one) come and go on their own.
int Hilos() {
  // Linux only: each entry under /proc/self/task is a thread of this process, and its comm file
  // holds the thread's name.
  int hilos = 0;
  for (const QString& id : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile nombre("/proc/self/task/" + id + "/comm");
    // A thread that exits between the listing and the open makes the open fail, so it is simply
    // not counted.
    if (nombre.open(QIODevice::ReadOnly) && nombre.readAll().startsWith("Puerto ")) ++hilos;
  }
  return hilos;
}

class ComPortTest : public RaizPrueba {
 protected:
  void SetUp() override {
    RaizPrueba::SetUp();
    // The thread of an earlier case's port may still be leaving the
    // system's list after its port closed.
    ASSERT_TRUE(QTest::qWaitFor([] { return Hilos() == 0; }, 5000));
    ASSERT_TRUE(pty.Valido());
    // The port name resolves through this variable, so "COM3" opens the slave side of the pty.
    qputenv("VORLAN_PUERTOS", ("COM3=" + pty.Esclavo()).toLocal8Bit());
    puerto.SetPort("COM3");
    // Each handler checks that it was called with the port itself as sender.
    puerto.OnPortOpen = [this](QObject* s) {
      EXPECT_EQ(s, &puerto);
      ++abiertos;
    };
    puerto.OnPortClose = [this](QObject* s) {
      EXPECT_EQ(s, &puerto);
      ++cerrados;
    };
    puerto.ReceiveCallBack = [this](const QString& datos) {
      // Data read on the port's own thread must reach this callback on the application's main
      // thread.
      EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
      recibido << datos;
    };
  }
  void TearDown() override {
    // Closing again here is harmless for cases that already closed, since a second ClosePort fires
    // no second close event.
    puerto.ClosePort();
    qunsetenv("VORLAN_PUERTOS");
    RaizPrueba::TearDown();
  }

  // qWaitFor keeps processing events, so deliveries queued to the main thread can arrive while it
  // waits, for up to two seconds.
  bool Recibe(qsizetype cuantos) {
    return QTest::qWaitFor([&] { return recibido.size() >= cuantos; }, 2000);
  }

  prueba::ParPty pty;
  TComPort puerto;
  int abiertos = 0;
  int cerrados = 0;
  QStringList recibido;
};

// Exact message thrown for a malformed terminator string.
const QString kIlegal = "Illegal terminator string.\rformat : #<asciicode>#<asciicode>#<...>\rexample: #13#10";

}  // namespace

TEST(ComPortTerminador, LecturaYErrores) {
  TComPort puerto;
  EXPECT_EQ(puerto.Terminator(), "#13#10");
  struct Caso {
    QString texto;
    QString error;  // empty when accepted
    QString queda;
  };
  // A trailing '#' is dropped, while a non-numeric or empty code between '#' signs is rejected; ""
  // and "#" both count as empty.
  for (const Caso& c : {Caso{"#13", "", "#13"}, Caso{"#27#64#13", "", "#27#64#13"}, Caso{"#13#", "", "#13"},
                        Caso{"#13#x", kIlegal, "#13#10"}, Caso{"#a", kIlegal, "#13#10"}, Caso{"##13", kIlegal, "#13#10"},
                        Caso{"", "Terminator string cannot be empty!", "#13#10"},
                        Caso{"#", "Terminator string cannot be empty!", "#13#10"}}) {
    // Setting "#3" first shows that a rejected string falls back to the default "#13#10", not to
    // the value set just before it.
    puerto.SetTerminator("#3");
    try {
      puerto.SetTerminator(c.texto);
      EXPECT_TRUE(c.error.isEmpty()) << c.texto.toStdString();
    } catch (const EComError& e) {
      EXPECT_EQ(e.mensaje(), c.error) << c.texto.toStdString();
    }
    EXPECT_EQ(puerto.Terminator(), c.queda) << c.texto.toStdString();
  }
}

TEST_F(ComPortTest, AbreEscribeYRecibeEnElHiloPrincipal) {
  puerto.SetReceiveMode(rmRAW);
  puerto.SetBaud(4800);
  puerto.SetStopBits(snTWO);
  // Writing before the port opens must send nothing and must not throw.
  puerto.WriteText("antes de abrir");
  puerto.OpenPort();
  // A second OpenPort on an open port does not raise OnPortOpen again.
  puerto.OpenPort();
  EXPECT_EQ(abiertos, 1);
  EXPECT_TRUE(pty.Lee(1, 100).isEmpty()) << "escribir con el puerto cerrado no envía nada";

  // The baud rate and two stop bits set before opening must show up in the line's termios
  // settings.
  termios t{};
  ASSERT_EQ(::tcgetattr(pty.Maestro(), &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), speed_t(B4800));
  EXPECT_TRUE(t.c_cflag & CSTOPB);

  puerto.WriteText("P\r\n");
  EXPECT_EQ(pty.Lee(3), QByteArray("P\r\n"));
  // The byte 0xF1 must reach the callback as 'ñ', so incoming bytes are decoded one byte per
  // character.
  pty.Escribe("01.25 kg\xf1");
  ASSERT_TRUE(Recibe(1));
  EXPECT_EQ(recibido, QStringList{QString::fromUtf8("01.25 kgñ")});
}

TEST_F(ComPortTest, RespuestaDeLaBasculaEnDosTrozos) {
  struct Caso {
    TReceiveMode modo;
    QStringList tras1, tras2;
  };
  // In rmRAW each chunk is delivered as it arrives ("1.2", then "50\r\n"). In rmTERM "1.2" is held
  // back until the terminator comes, and then "1.250\r\n" is delivered whole.
  for (const Caso& c : {Caso{rmRAW, {"1.2"}, {"1.2", "50\r\n"}}, Caso{rmTERM, {}, {"1.250\r\n"}}}) {
    recibido.clear();
    puerto.SetReceiveMode(c.modo);
    puerto.OpenPort();
    pty.Escribe("1.2");
    // When nothing should arrive yet, a short wait shows that nothing did.
    if (c.tras1.isEmpty()) QTest::qWait(150);
    else ASSERT_TRUE(Recibe(c.tras1.size()));
    EXPECT_EQ(recibido, c.tras1) << c.modo;
    pty.Escribe("50\r\n");
    ASSERT_TRUE(Recibe(c.tras2.size()));
    EXPECT_EQ(recibido, c.tras2) << c.modo;
    // The same port object is closed and reopened for the next receive mode.
    puerto.ClosePort();
  }
}

TEST_F(ComPortTest, DosLecturasEnUnBloqueSalenUnaPorEvento) {
  puerto.SetTerminator("#13#10");
  puerto.OpenPort();
  // One block holds two terminated readings, and only the first is delivered. The second waits
  // until more bytes arrive, and the unterminated "3" stays buffered.
  pty.Escribe("1.250\r\n2.000\r\n");
  ASSERT_TRUE(Recibe(1));
  QTest::qWait(150);
  EXPECT_EQ(recibido, QStringList{"1.250\r\n"});
  pty.Escribe("3");
  ASSERT_TRUE(Recibe(2));
  EXPECT_EQ(recibido, (QStringList{"1.250\r\n", "2.000\r\n"}));
}

TEST_F(ComPortTest, PuertoQueNoExiste) {
  // A path under the test root that does not exist.
  qputenv("VORLAN_PUERTOS", ("COM9=" + raiz() + "/no-hay-bascula").toLocal8Bit());
  puerto.SetPort("COM9");
  try {
    puerto.OpenPort();
    FAIL() << "abrió un puerto que no existe";
  } catch (const EComError& e) {
    // The message joins the port name and the system's text for ENOENT with '\r'.
    EXPECT_EQ(e.mensaje(), "TCOMPORT : cannot open COM9\r" + QString::fromLocal8Bit(std::strerror(ENOENT)));
  }
  EXPECT_EQ(abiertos, 0);
  // Writing to or closing a port that never opened does nothing, and no close event fires.
  puerto.WriteText("P\r\n");
  puerto.ClosePort();
  EXPECT_EQ(cerrados, 0);
}

TEST_F(ComPortTest, CerrarTerminaElHilo) {
  const int antes = Hilos();
  puerto.OpenPort();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Hilos() == antes + 1; }, 5000));
  // Unread bytes pending on the line must not keep ClosePort from ending the thread.
  pty.Escribe("sin leer");
  puerto.ClosePort();
  puerto.ClosePort();
  EXPECT_EQ(cerrados, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Hilos() == antes; }, 5000));
  // The port is free again for another component.
  TComPort otro;
  otro.SetPort("COM3");
  EXPECT_NO_THROW(otro.OpenPort());
}

TEST_F(ComPortTest, DestruirCierraElPuerto) {
  const int antes = Hilos();
  auto otro = std::make_unique<TComPort>();
  otro->SetPort("COM3");
  int cierres = 0;
  otro->OnPortClose = [&](QObject*) { ++cierres; };
  otro->OpenPort();
  // Destroying an open port closes it, fires OnPortClose once, ends its thread and frees COM3 for
  // the fixture's port.
  otro.reset();
  EXPECT_EQ(cierres, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Hilos() == antes; }, 5000));
  EXPECT_NO_THROW(puerto.OpenPort());
}

TEST_F(ComPortTest, CerrarDesdeLaPropiaLlamada) {
  const int antes = Hilos();
  puerto.SetReceiveMode(rmRAW);
  puerto.ReceiveCallBack = [this](const QString& datos) {
    recibido << datos;
    // ClosePort called from inside the port's own receive callback must not deadlock on its
    // thread.
    puerto.ClosePort();
  };
  puerto.OpenPort();
  pty.Escribe("1.250");
  ASSERT_TRUE(Recibe(1));
  EXPECT_EQ(cerrados, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Hilos() == antes; }, 5000)) << "el hilo no terminó";
  // After that close, bytes written later are never delivered.
  pty.Escribe("más");
  QTest::qWait(50);
  EXPECT_EQ(recibido.size(), 1);
}

TEST_F(ComPortTest, UnErrorEnLaLlamadaSeMuestraYLaLecturaSigue) {
  puerto.SetReceiveMode(rmRAW);
  puerto.ReceiveCallBack = [this](const QString& datos) {
    recibido << datos;
    // An exception thrown from the callback is shown as a message, and later data is still read
    // and delivered.
    if (recibido.size() == 1) throw EComError("Peso ilegible");
  };
  puerto.OpenPort();
  pty.Escribe("??");
  ASSERT_TRUE(Recibe(1));
  pty.Escribe("1.250");
  ASSERT_TRUE(Recibe(2));
  EXPECT_EQ(Mensajes(), QStringList{"Peso ilegible"});
}

TEST_F(ComPortTest, ElDispositivoSeDesconecta) {
  int errores = 0;
  puerto.OnError = [&](QObject* s) {
    EXPECT_EQ(s, &puerto);
    ++errores;
  };
  puerto.OpenPort();
  // Closing the master end makes the device vanish. OnError must fire once, and the extra wait
  // catches any repeat.
  pty.Cierra();
  EXPECT_TRUE(QTest::qWaitFor([&] { return errores == 1; }, 2000));
  QTest::qWait(50);
  EXPECT_EQ(errores, 1);
}

namespace {

// Exposes the status handling, which only a real modem line can drive.
class ComPortLineas : public TComPort {
 public:
  using TComPort::CambiaEstado;
};

}  // namespace

// CambiaEstado(mask, modem) calls one handler for each event bit in the mask. It passes true when
// that line's "on" bit is missing from modem. EvErr goes to OnError with the port as sender, and
// EvBreak calls nothing.
TEST(ComPortLineas, CambiosDeLineaYErrores) {
  ComPortLineas puerto;
  QStringList vistos;
  // Builds a handler that records "LINE=1" when the line is off and "LINE=0" when it is on.
  auto anota = [&](const char* linea) { return [&vistos, linea](bool apagada) { vistos << QString("%1=%2").arg(linea).arg(apagada); }; };
  puerto.CambiaEstado(serial::EvCts | serial::EvErr, 0);  // nothing assigned: nothing happens
  puerto.OnCTSChanged = anota("CTS");
  puerto.OnDSRChanged = anota("DSR");
  puerto.OnRLSDChanged = anota("RLSD");
  puerto.OnRingChanged = anota("RING");
  puerto.OnError = [&](QObject* s) { vistos << (s == &puerto ? "error" : "error de otro"); };
  struct Caso {
    uint32_t mascara, modem;
    QStringList eventos;
  };
  // DSR comes before RLSD when both are in one mask, and DSR reads off because MsDsrOn is absent.
  for (const Caso& c : {Caso{serial::EvCts, 0, {"CTS=1"}}, Caso{serial::EvCts, serial::MsCtsOn, {"CTS=0"}},
                        Caso{serial::EvDsr | serial::EvRlsd, serial::MsRlsdOn, {"DSR=1", "RLSD=0"}},
                        Caso{serial::EvRing, serial::MsRingOn, {"RING=0"}}, Caso{serial::EvErr, 0, {"error"}},
                        Caso{serial::EvBreak, 0, {}}}) {
    vistos.clear();
    puerto.CambiaEstado(c.mascara, c.modem);
    EXPECT_EQ(vistos, c.eventos) << c.mascara;
  }
}
