// SPDX-License-Identifier: GPL-3.0-or-later
// The parts' register maps and vector layouts. Sources: M68HC11 Reference
// Manual (M68HC11RM/AD rev 3), appendix "Register and Control Bit
// Assignments", and the MC68HC11A8, MC68HC11E9 and MC68HC11F1 technical
// data, "Register Map" tables (registers at $1000 after reset, INIT
// moves them); HD6301V1 data sheet, table "Internal Register Area";
// HD6303R data sheet, table 4 (ports 3 and 4 are not on chip); HD6301X0
// and HD6303X data sheets, table "Internal Register Area", and their
// "Interrupt Vector Memory Map" (two more vectors, from $FFEA). A 16-bit
// register is named at its high byte.
#include <array>

#include "devices/table.h"

namespace {

using engine::Cpu;

// clang-format off

// vectors, from the first: M68HC11RM table 5-4; HD6301V1 and HD6301X0
// "Interrupt Vectoring Memory Map"
constexpr std::array<const char*, 21> hc11_vectors = {
    "SCI",  "SPI",  "PAI", "PAOV", "TOF",  "TOC5", "TOC4",  "TOC3", "TOC2", "TOC1",  "TIC3",
    "TIC2", "TIC1", "RTI", "IRQ",  "XIRQ", "SWI",  "ILLOP", "COP",  "CMF",  "RESET",
};
constexpr std::array<const char*, 9> hd6301v_vectors = {
    "TRAP", "SCI", "TOF", "OCF", "ICF", "IRQ1", "SWI", "NMI", "RES",
};
constexpr std::array<const char*, 11> hd6301x_vectors = {
    "IRQ2", "CMI", "TRAP", "SCI", "TOF", "OCF", "ICF", "IRQ1", "SWI", "NMI", "RES",
};
// clang-format on
static_assert(0xFFD6 + 2 * hc11_vectors.size() == 0x10000);
static_assert(0xFFEE + 2 * hd6301v_vectors.size() == 0x10000);
static_assert(0xFFEA + 2 * hd6301x_vectors.size() == 0x10000);

// clang-format off
// address name     full name
constexpr Register hc11a_registers[] = {
    {0x1000, "PORTA",  "Port A data"},
    {0x1002, "PIOC",   "Parallel I/O control"},
    {0x1003, "PORTC",  "Port C data"},
    {0x1004, "PORTB",  "Port B data"},
    {0x1005, "PORTCL", "Port C latched data"},
    {0x1007, "DDRC",   "Port C data direction"},
    {0x1008, "PORTD",  "Port D data"},
    {0x1009, "DDRD",   "Port D data direction"},
    {0x100A, "PORTE",  "Port E data"},
    {0x100B, "CFORC",  "Timer compare force"},
    {0x100C, "OC1M",   "Output compare 1 mask"},
    {0x100D, "OC1D",   "Output compare 1 data"},
    {0x100E, "TCNT",   "Timer counter"},
    {0x1010, "TIC1",   "Timer input capture 1"},
    {0x1012, "TIC2",   "Timer input capture 2"},
    {0x1014, "TIC3",   "Timer input capture 3"},
    {0x1016, "TOC1",   "Timer output compare 1"},
    {0x1018, "TOC2",   "Timer output compare 2"},
    {0x101A, "TOC3",   "Timer output compare 3"},
    {0x101C, "TOC4",   "Timer output compare 4"},
    {0x101E, "TOC5",   "Timer output compare 5"},
    {0x1020, "TCTL1",  "Timer control 1"},
    {0x1021, "TCTL2",  "Timer control 2"},
    {0x1022, "TMSK1",  "Timer interrupt mask 1"},
    {0x1023, "TFLG1",  "Timer interrupt flag 1"},
    {0x1024, "TMSK2",  "Timer interrupt mask 2"},
    {0x1025, "TFLG2",  "Timer interrupt flag 2"},
    {0x1026, "PACTL",  "Pulse accumulator control"},
    {0x1027, "PACNT",  "Pulse accumulator count"},
    {0x1028, "SPCR",   "SPI control"},
    {0x1029, "SPSR",   "SPI status"},
    {0x102A, "SPDR",   "SPI data"},
    {0x102B, "BAUD",   "SCI baud rate control"},
    {0x102C, "SCCR1",  "SCI control 1"},
    {0x102D, "SCCR2",  "SCI control 2"},
    {0x102E, "SCSR",   "SCI status"},
    {0x102F, "SCDR",   "SCI data"},
    {0x1030, "ADCTL",  "A/D control/status"},
    {0x1031, "ADR1",   "A/D result 1"},
    {0x1032, "ADR2",   "A/D result 2"},
    {0x1033, "ADR3",   "A/D result 3"},
    {0x1034, "ADR4",   "A/D result 4"},
    {0x1039, "OPTION", "System configuration options"},
    {0x103A, "COPRST", "Arm/reset COP timer circuitry"},
    {0x103B, "PPROG",  "EEPROM programming control"},
    {0x103C, "HPRIO",  "Highest priority I-bit interrupt and miscellaneous"},
    {0x103D, "INIT",   "RAM and I/O mapping"},
    {0x103E, "TEST1",  "Factory test"},
    {0x103F, "CONFIG", "Configuration control"},
};

// The E series: TOC5 shares its register with input capture 4, and BPROT
// guards the EEPROM.
constexpr Register hc11e_registers[] = {
    {0x1000, "PORTA",  "Port A data"},
    {0x1002, "PIOC",   "Parallel I/O control"},
    {0x1003, "PORTC",  "Port C data"},
    {0x1004, "PORTB",  "Port B data"},
    {0x1005, "PORTCL", "Port C latched data"},
    {0x1007, "DDRC",   "Port C data direction"},
    {0x1008, "PORTD",  "Port D data"},
    {0x1009, "DDRD",   "Port D data direction"},
    {0x100A, "PORTE",  "Port E data"},
    {0x100B, "CFORC",  "Timer compare force"},
    {0x100C, "OC1M",   "Output compare 1 mask"},
    {0x100D, "OC1D",   "Output compare 1 data"},
    {0x100E, "TCNT",   "Timer counter"},
    {0x1010, "TIC1",   "Timer input capture 1"},
    {0x1012, "TIC2",   "Timer input capture 2"},
    {0x1014, "TIC3",   "Timer input capture 3"},
    {0x1016, "TOC1",   "Timer output compare 1"},
    {0x1018, "TOC2",   "Timer output compare 2"},
    {0x101A, "TOC3",   "Timer output compare 3"},
    {0x101C, "TOC4",   "Timer output compare 4"},
    {0x101E, "TI4O5",  "Timer input capture 4/output compare 5"},
    {0x1020, "TCTL1",  "Timer control 1"},
    {0x1021, "TCTL2",  "Timer control 2"},
    {0x1022, "TMSK1",  "Timer interrupt mask 1"},
    {0x1023, "TFLG1",  "Timer interrupt flag 1"},
    {0x1024, "TMSK2",  "Timer interrupt mask 2"},
    {0x1025, "TFLG2",  "Timer interrupt flag 2"},
    {0x1026, "PACTL",  "Pulse accumulator control"},
    {0x1027, "PACNT",  "Pulse accumulator count"},
    {0x1028, "SPCR",   "SPI control"},
    {0x1029, "SPSR",   "SPI status"},
    {0x102A, "SPDR",   "SPI data"},
    {0x102B, "BAUD",   "SCI baud rate control"},
    {0x102C, "SCCR1",  "SCI control 1"},
    {0x102D, "SCCR2",  "SCI control 2"},
    {0x102E, "SCSR",   "SCI status"},
    {0x102F, "SCDR",   "SCI data"},
    {0x1030, "ADCTL",  "A/D control/status"},
    {0x1031, "ADR1",   "A/D result 1"},
    {0x1032, "ADR2",   "A/D result 2"},
    {0x1033, "ADR3",   "A/D result 3"},
    {0x1034, "ADR4",   "A/D result 4"},
    {0x1035, "BPROT",  "Block protect"},
    {0x1039, "OPTION", "System configuration options"},
    {0x103A, "COPRST", "Arm/reset COP timer circuitry"},
    {0x103B, "PPROG",  "EEPROM programming control"},
    {0x103C, "HPRIO",  "Highest priority I-bit interrupt and miscellaneous"},
    {0x103D, "INIT",   "RAM and I/O mapping"},
    {0x103E, "TEST1",  "Factory test"},
    {0x103F, "CONFIG", "Configuration control"},
};

// The F1: ports A and G with their directions, a second option register
// and the chip selects.
constexpr Register hc11f_registers[] = {
    {0x1000, "PORTA",  "Port A data"},
    {0x1001, "DDRA",   "Port A data direction"},
    {0x1002, "PORTG",  "Port G data"},
    {0x1003, "DDRG",   "Port G data direction"},
    {0x1004, "PORTB",  "Port B data"},
    {0x1005, "PORTF",  "Port F data"},
    {0x1006, "PORTC",  "Port C data"},
    {0x1007, "DDRC",   "Port C data direction"},
    {0x1008, "PORTD",  "Port D data"},
    {0x1009, "DDRD",   "Port D data direction"},
    {0x100A, "PORTE",  "Port E data"},
    {0x100B, "CFORC",  "Timer compare force"},
    {0x100C, "OC1M",   "Output compare 1 mask"},
    {0x100D, "OC1D",   "Output compare 1 data"},
    {0x100E, "TCNT",   "Timer counter"},
    {0x1010, "TIC1",   "Timer input capture 1"},
    {0x1012, "TIC2",   "Timer input capture 2"},
    {0x1014, "TIC3",   "Timer input capture 3"},
    {0x1016, "TOC1",   "Timer output compare 1"},
    {0x1018, "TOC2",   "Timer output compare 2"},
    {0x101A, "TOC3",   "Timer output compare 3"},
    {0x101C, "TOC4",   "Timer output compare 4"},
    {0x101E, "TI4O5",  "Timer input capture 4/output compare 5"},
    {0x1020, "TCTL1",  "Timer control 1"},
    {0x1021, "TCTL2",  "Timer control 2"},
    {0x1022, "TMSK1",  "Timer interrupt mask 1"},
    {0x1023, "TFLG1",  "Timer interrupt flag 1"},
    {0x1024, "TMSK2",  "Timer interrupt mask 2"},
    {0x1025, "TFLG2",  "Timer interrupt flag 2"},
    {0x1026, "PACTL",  "Pulse accumulator control"},
    {0x1027, "PACNT",  "Pulse accumulator count"},
    {0x1028, "SPCR",   "SPI control"},
    {0x1029, "SPSR",   "SPI status"},
    {0x102A, "SPDR",   "SPI data"},
    {0x102B, "BAUD",   "SCI baud rate control"},
    {0x102C, "SCCR1",  "SCI control 1"},
    {0x102D, "SCCR2",  "SCI control 2"},
    {0x102E, "SCSR",   "SCI status"},
    {0x102F, "SCDR",   "SCI data"},
    {0x1030, "ADCTL",  "A/D control/status"},
    {0x1031, "ADR1",   "A/D result 1"},
    {0x1032, "ADR2",   "A/D result 2"},
    {0x1033, "ADR3",   "A/D result 3"},
    {0x1034, "ADR4",   "A/D result 4"},
    {0x1035, "BPROT",  "Block protect"},
    {0x1038, "OPT2",   "System configuration options 2"},
    {0x1039, "OPTION", "System configuration options"},
    {0x103A, "COPRST", "Arm/reset COP timer circuitry"},
    {0x103B, "PPROG",  "EEPROM programming control"},
    {0x103C, "HPRIO",  "Highest priority I-bit interrupt and miscellaneous"},
    {0x103D, "INIT",   "RAM and I/O mapping"},
    {0x103E, "TEST1",  "Factory test"},
    {0x103F, "CONFIG", "Configuration control"},
    {0x105C, "CSSTRH", "Chip select clock stretch"},
    {0x105D, "CSCTL",  "Chip select control"},
    {0x105E, "CSGADR", "General-purpose chip select address"},
    {0x105F, "CSGSIZ", "General-purpose chip select size"},
};

constexpr Register hd6301v_registers[] = {
    {0x00,   "P1DDR",  "Port 1 data direction"},
    {0x01,   "P2DDR",  "Port 2 data direction"},
    {0x02,   "PORT1",  "Port 1 data"},
    {0x03,   "PORT2",  "Port 2 data"},
    {0x04,   "P3DDR",  "Port 3 data direction"},
    {0x05,   "P4DDR",  "Port 4 data direction"},
    {0x06,   "PORT3",  "Port 3 data"},
    {0x07,   "PORT4",  "Port 4 data"},
    {0x08,   "TCSR",   "Timer control/status"},
    {0x09,   "FRC",    "Free running counter"},
    {0x0B,   "OCR",    "Output compare"},
    {0x0D,   "ICR",    "Input capture"},
    {0x0F,   "P3CSR",  "Port 3 control/status"},
    {0x10,   "RMCR",   "Rate/mode control"},
    {0x11,   "TRCSR",  "Transmit/receive control/status"},
    {0x12,   "RDR",    "Receive data"},
    {0x13,   "TDR",    "Transmit data"},
    {0x14,   "RAMCR",  "RAM control"},
};

constexpr Register hd6303r_registers[] = {
    {0x00,   "P1DDR",  "Port 1 data direction"},
    {0x01,   "P2DDR",  "Port 2 data direction"},
    {0x02,   "PORT1",  "Port 1 data"},
    {0x03,   "PORT2",  "Port 2 data"},
    {0x08,   "TCSR",   "Timer control/status"},
    {0x09,   "FRC",    "Free running counter"},
    {0x0B,   "OCR",    "Output compare"},
    {0x0D,   "ICR",    "Input capture"},
    {0x10,   "RMCR",   "Rate/mode control"},
    {0x11,   "TRCSR",  "Transmit/receive control/status"},
    {0x12,   "RDR",    "Receive data"},
    {0x13,   "TDR",    "Transmit data"},
    {0x14,   "RAMCR",  "RAM control"},
};

// The X series: port 1 has no direction register; a second timer, ports
// 5 to 7.
constexpr Register hd6301x_registers[] = {
    {0x01,   "P2DDR",  "Port 2 data direction"},
    {0x02,   "PORT1",  "Port 1 data"},
    {0x03,   "PORT2",  "Port 2 data"},
    {0x04,   "P3DDR",  "Port 3 data direction"},
    {0x05,   "P4DDR",  "Port 4 data direction"},
    {0x06,   "PORT3",  "Port 3 data"},
    {0x07,   "PORT4",  "Port 4 data"},
    {0x08,   "TCSR1",  "Timer control/status 1"},
    {0x09,   "FRC",    "Free running counter"},
    {0x0B,   "OCR1",   "Output compare 1"},
    {0x0D,   "ICR",    "Input capture"},
    {0x0F,   "TCSR2",  "Timer control/status 2"},
    {0x10,   "RMCR",   "Rate/mode control"},
    {0x11,   "TRCSR1", "Transmit/receive control/status 1"},
    {0x12,   "RDR",    "Receive data"},
    {0x13,   "TDR",    "Transmit data"},
    {0x14,   "RP5CR",  "RAM/port 5 control"},
    {0x15,   "PORT5",  "Port 5 data"},
    {0x16,   "P6DDR",  "Port 6 data direction"},
    {0x17,   "PORT6",  "Port 6 data"},
    {0x18,   "PORT7",  "Port 7 data"},
    {0x19,   "OCR2",   "Output compare 2"},
    {0x1B,   "TCSR3",  "Timer control/status 3"},
    {0x1C,   "TCONR",  "Time constant"},
    {0x1D,   "T2CNT",  "Timer 2 up counter"},
};

// The HD6303X has no single-chip mode: ports 1, 3, 4 and 7 are its bus.
constexpr Register hd6303x_registers[] = {
    {0x01,   "P2DDR",  "Port 2 data direction"},
    {0x03,   "PORT2",  "Port 2 data"},
    {0x08,   "TCSR1",  "Timer control/status 1"},
    {0x09,   "FRC",    "Free running counter"},
    {0x0B,   "OCR1",   "Output compare 1"},
    {0x0D,   "ICR",    "Input capture"},
    {0x0F,   "TCSR2",  "Timer control/status 2"},
    {0x10,   "RMCR",   "Rate/mode control"},
    {0x11,   "TRCSR1", "Transmit/receive control/status 1"},
    {0x12,   "RDR",    "Receive data"},
    {0x13,   "TDR",    "Transmit data"},
    {0x14,   "RP5CR",  "RAM/port 5 control"},
    {0x15,   "PORT5",  "Port 5 data"},
    {0x16,   "P6DDR",  "Port 6 data direction"},
    {0x17,   "PORT6",  "Port 6 data"},
    {0x19,   "OCR2",   "Output compare 2"},
    {0x1B,   "TCSR3",  "Timer control/status 3"},
    {0x1C,   "TCONR",  "Time constant"},
    {0x1D,   "T2CNT",  "Timer 2 up counter"},
};

// clang-format on
static_assert(ascending(hc11a_registers) && ascending(hc11e_registers) && ascending(hc11f_registers));
static_assert(ascending(hd6301v_registers) && ascending(hd6303r_registers) && ascending(hd6301x_registers) &&
              ascending(hd6303x_registers));

// clang-format off
// name        cpu          vectors  vector names     registers
constexpr Device devices[] = {
    {"68hc11a1",  Cpu::hc11,   0xFFD6,  hc11_vectors,     hc11a_registers},
    {"68hc11a8",  Cpu::hc11,   0xFFD6,  hc11_vectors,     hc11a_registers},
    {"68hc11e1",  Cpu::hc11,   0xFFD6,  hc11_vectors,     hc11e_registers},
    {"68hc11e9",  Cpu::hc11,   0xFFD6,  hc11_vectors,     hc11e_registers},
    {"68hc11f1",  Cpu::hc11,   0xFFD6,  hc11_vectors,     hc11f_registers},
    {"hd6301v1",  Cpu::hd6301, 0xFFEE,  hd6301v_vectors,  hd6301v_registers},
    {"hd6301x0",  Cpu::hd6301, 0xFFEA,  hd6301x_vectors,  hd6301x_registers},
    {"hd6303r",   Cpu::hd6301, 0xFFEE,  hd6301v_vectors,  hd6303r_registers},
    {"hd6303x",   Cpu::hd6301, 0xFFEA,  hd6301x_vectors,  hd6303x_registers},
};

// clang-format on
static_assert(sorted_by_name(devices), "device_named bisects: rows must ascend by name");

}  // namespace

// The layouts of the CPUs' parts when none is named: the 68HC11's, and the
// HD6301V1's for the HD6301.
// clang-format off
constexpr Device device_defaults[2] = {
    {"68hc11",    Cpu::hc11,   0xFFD6,  hc11_vectors,     {}},
    {"hd6301",    Cpu::hd6301, 0xFFEE,  hd6301v_vectors,  {}},
};
// clang-format on
const std::span<const Device> device_rows = devices;
