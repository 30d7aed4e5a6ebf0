; RLE to the PPU. The stream's first byte is its tag; any other byte stands
; for itself, the tag and a count N repeat the byte before N more times, and
; the tag and 0 end the stream.
;
; Call with rendering off and PPUADDR set where the bytes go:
;         lda #<stream
;         ldx #>stream
;         jsr rle_decode
; Clobbers A, X, Y and its four zero-page bytes (rle_in, rle_tag, rle_last).

.export rle_decode

.segment "ZEROPAGE"
rle_in:   .res 2             ; the stream, read as (rle_in),y
rle_tag:  .res 1
rle_last: .res 1             ; the byte a run repeats

.segment "CODE"

rle_decode:
        sta rle_in
        stx rle_in+1
        ldy #0
        lda (rle_in),y
        sta rle_tag
        iny
@byte:  lda (rle_in),y
        iny
        bne :+
        inc rle_in+1
:       cmp rle_tag
        beq @run
        sta $2007
        sta rle_last
        jmp @byte
@run:   lda (rle_in),y
        iny
        bne :+
        inc rle_in+1
:       tax
        beq @done
        lda rle_last
:       sta $2007
        dex
        bne :-
        jmp @byte
@done:  rts
