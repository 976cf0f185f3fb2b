/* Flat factory code: the entry at byte 0, then all code and constants. No writable data. */
ENTRY(zvk_entry)
SECTIONS
{
  . = ZV_LINK_BASE;
  .text : {
    KEEP(*(.text.entry))
    *(.text .text.*)
    *(.rodata .rodata.*)
  }
  .data : { *(.data .data.* .data.rel.* .got .got.* .sdata .sdata.*) }
  .bss : { *(.bss .bss.* .sbss .sbss.* COMMON) }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.interp .dynamic .dynsym .dynstr .hash .gnu.hash) }
}
ASSERT(SIZEOF(.data) == 0, "factory code must not have writable data or a GOT")
ASSERT(SIZEOF(.bss) == 0, "factory code must not have zero-initialised data")
