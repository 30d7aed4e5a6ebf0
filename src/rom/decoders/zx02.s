; ZX02 to the PPU (LZ77 with interlaced Elias-gamma codes, starting offset
; 1). A match copies bytes already written, so they are read back from the
; PPU: no RAM window, and any offset within what was decoded works.
;
; Call with rendering off; the bytes go to the page Y * 256 of the PPU:
;         lda #<stream
;         ldx #>stream
;         ldy #$20             ; to $2000
;         jsr zx02_decode
; Clobbers A, X, Y and its eleven zero-page bytes (zx02_in .. zx02_bits);
; PPUADDR ends past the last byte.

.export zx02_decode

.segment "ZEROPAGE"
zx02_in:     .res 2          ; the stream
zx02_out:    .res 2          ; the PPU address of the next byte
zx02_from:   .res 2          ; the PPU address a match reads
zx02_offset: .res 2          ; the last offset less one
zx02_length: .res 1          ; 0 is 256
zx02_value:  .res 1          ; an Elias code as it is read
zx02_bits:   .res 1          ; the bit group; a 1 below its bits marks its end

.segment "CODE"

zx02_decode:
        sta zx02_in
        stx zx02_in+1
        sty zx02_out+1
        lda #0
        sta zx02_out
        sta zx02_offset
        sta zx02_offset+1
        lda #$80
        sta zx02_bits
        bit $2002
        sty $2006
        lda #0
        sta $2006

@literals:
        jsr zx02_elias
        sta zx02_length
:       jsr zx02_byte
        sta $2007
        inc zx02_out
        bne @next
        inc zx02_out+1
@next:  dec zx02_length
        bne :-
        jsr zx02_bit
        bcs @offset
        jsr zx02_elias       ; the last offset again
        jsr zx02_copy
@after: jsr zx02_bit
        bcc @literals

@offset:
        jsr zx02_elias
        tax
        beq @done            ; a high code of 256 ends the stream
        dex
        txa
        lsr a                ; offset - 1 = (high - 1) * 128 + low / 2
        sta zx02_offset+1
        jsr zx02_byte
        ror a                ; the low bit is the length code's first bit
        sta zx02_offset
        ldx #1
        stx zx02_value
        jsr zx02_more
        clc
        adc #1               ; a code of 256 wraps to one byte
        jsr zx02_copy
        jmp @after
@done:  rts

; A bytes (0: 256) from zx02_offset + 1 back, one at a time, as a match may
; overlap what it writes.
zx02_copy:
        sta zx02_length
        lda zx02_out
        clc
        sbc zx02_offset
        sta zx02_from
        lda zx02_out+1
        sbc zx02_offset+1
        sta zx02_from+1
@byte:  lda zx02_from+1
        sta $2006
        lda zx02_from
        sta $2006
        lda $2007            ; what the read buffer held
        lda $2007
        ldx zx02_out+1
        stx $2006
        ldx zx02_out
        stx $2006
        sta $2007
        inc zx02_from
        bne :+
        inc zx02_from+1
:       inc zx02_out
        bne :+
        inc zx02_out+1
:       dec zx02_length
        bne @byte
        rts

; An Elias code in A, its low eight bits; zx02_more goes on from a control
; bit already in the carry with zx02_value at 1.
zx02_elias:
        lda #1
        sta zx02_value
        jsr zx02_bit
zx02_more:
        bcc @end
        jsr zx02_bit
        rol zx02_value
        jsr zx02_bit
        jmp zx02_more
@end:   lda zx02_value
        rts

; The next bit in the carry.
zx02_bit:
        asl zx02_bits
        bne @have
        jsr zx02_byte
        sec
        rol a
        sta zx02_bits
@have:  rts

zx02_byte:
        ldy #0
        lda (zx02_in),y
        inc zx02_in
        bne :+
        inc zx02_in+1
:       rts
