; Konami's RLE to the PPU: 0x01-0x80 repeat the next byte that many times,
; 0x81-0xFE copy that many less 0x80 bytes, 0xFF ends the stream.
;
; Call with rendering off and PPUADDR set where the bytes go:
;         lda #<stream
;         ldx #>stream
;         jsr konami_decode
; Clobbers A, X, Y and its two zero-page bytes (konami_in).

.export konami_decode

.segment "ZEROPAGE"
konami_in: .res 2            ; the stream, read as (konami_in),y

.segment "CODE"

konami_decode:
        sta konami_in
        stx konami_in+1
        ldy #0
@code:  lda (konami_in),y
        iny
        bne :+
        inc konami_in+1
:       cmp #$81
        bcs @copy
        tax                  ; 1-128 times
        lda (konami_in),y
        iny
        bne :+
        inc konami_in+1
:       sta $2007
        dex
        bne :-
        jmp @code
@copy:  cmp #$FF
        beq @done
        and #$7F
        tax
@lit:   lda (konami_in),y
        iny
        bne :+
        inc konami_in+1
:       sta $2007
        dex
        bne @lit
        jmp @code
@done:  rts
