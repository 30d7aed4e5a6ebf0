; PackBits to the PPU: 0x00-0x7F copy that many plus one bytes, 0x81-0xFF
; repeat the next byte 257 less that many times, 0x80 ends the stream.
;
; Call with rendering off and PPUADDR set where the bytes go:
;         lda #<stream
;         ldx #>stream
;         jsr packbits_decode
; Clobbers A, X, Y and its two zero-page bytes (packbits_in).

.export packbits_decode

.segment "ZEROPAGE"
packbits_in: .res 2          ; the stream, read as (packbits_in),y

.segment "CODE"

packbits_decode:
        sta packbits_in
        stx packbits_in+1
        ldy #0
@code:  lda (packbits_in),y
        iny
        bne :+
        inc packbits_in+1
:       tax
        bmi @run
        inx                  ; 1-128 bytes
@lit:   lda (packbits_in),y
        iny
        bne :+
        inc packbits_in+1
:       sta $2007
        dex
        bne @lit
        jmp @code
@run:   cpx #$80
        beq @done
        eor #$FF             ; 257 - n is (n XOR 0xFF) + 2
        tax
        inx
        inx
        lda (packbits_in),y
        iny
        bne :+
        inc packbits_in+1
:       sta $2007
        dex
        bne :-
        jmp @code
@done:  rts
