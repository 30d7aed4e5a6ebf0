; Donut CHR blocks to the PPU: each block of 64 bytes (four tiles) is a
; header byte and what it asks for,
;   bit 7  L ^= M after decoding          bit 6  M ^= L after decoding
;   bit 5  L planes predict from $FF      bit 4  M planes predict from $FF
;   bits 3-1  000 no plane stored; 010 M planes pb8; 100 L planes pb8;
;             110 all pb8; 001 a byte of plane bits follows (MSB first,
;             1 pb8); 011 the same, one pb8 plane serving all of them
;   bit 0  every plane flipped over its diagonal
;   $2A    64 bytes as they are.
; A pb8 plane is a byte of flags (1: the row repeats the one before, the
; first repeating the prediction) and the rows that don't repeat. Headers
; that are no block ($C0 and up, bits 3-1 of 101 or 111) are not checked.
;
; Call with rendering off and PPUADDR set where the tiles go (CHR-RAM):
;         lda #<stream
;         ldx #>stream
;         ldy #128             ; blocks, 0 for 256: 128 is 8 KB
;         jsr donut_decode
; Clobbers A, X, Y, its eleven zero-page bytes (donut_in .. donut_blocks) and
; its 32 bytes of RAM (donut_tile) in segment BSS.

.export donut_decode

.segment "ZEROPAGE"
donut_in:     .res 2         ; the stream
donut_blocks: .res 1         ; blocks left
donut_header: .res 1
donut_planes: .res 1         ; which planes are stored, shifted out MSB first
donut_plane:  .res 1         ; 0-7: the plane being made
donut_shared: .res 1         ; nonzero once the shared plane is made
donut_flags:  .res 1         ; a pb8 plane's flags
donut_row:    .res 1         ; the row a pb8 plane repeats
donut_kind:   .res 1         ; 1 when one plane serves every stored one
donut_save:   .res 1         ; where a plane goes while the shared one is made

.segment "BSS"
; A tile's L and M planes, a shared plane, and room to flip a plane; only a
; tile at a time is held, as its two planes follow each other.
donut_tile:   .res 32
TILE_SHARED = donut_tile + 16
TILE_FLIP   = donut_tile + 24

.segment "RODATA"
donut_fixed: .byte $00, $55, $AA, $FF   ; the plane bits of 000, 010, 100, 110

.segment "CODE"

donut_decode:
        sta donut_in
        stx donut_in+1
        sty donut_blocks
@block: jsr donut_byte
        cmp #$2A
        bne @coded
        ldx #64
:       jsr donut_byte
        sta $2007
        dex
        bne :-
        jmp @next
@coded: sta donut_header
        lsr a
        lsr a                ; bits 3-2 in A, bit 1 in the carry
        and #$03
        tax
        lda #0
        sta donut_shared
        sta donut_kind
        bcc @fixed
        stx donut_kind       ; 011: one plane for all (bits 3-2 of 01)
        jsr donut_byte
        jmp @bits
@fixed: lda donut_fixed,x
@bits:  sta donut_planes
        lda #0
        sta donut_plane

@plane: lda donut_plane
        and #1
        asl a
        asl a
        asl a
        tax                  ; L at 0, M at 8
        lda donut_plane
        lsr a                ; the carry is set for an M plane
        lda donut_header
        bcc :+
        asl a                ; M's prediction is bit 4, one below L's
:       asl a
        asl a
        asl a
        lda #$00
        bcc :+
        lda #$FF
:       asl donut_planes
        bcs @stored
        ldy #8               ; a plane of its prediction
:       sta donut_tile,x
        inx
        dey
        bne :-
        jmp @made
@stored:
        ldy donut_kind
        beq @own
        ldy donut_shared
        bne @copy
        inc donut_shared
        stx donut_save
        ldx #TILE_SHARED - donut_tile
        jsr donut_pb8
        ldx donut_save
@copy:  ldy #0
:       lda TILE_SHARED,y
        sta donut_tile,x
        inx
        iny
        cpy #8
        bne :-
        jmp @made
@own:   jsr donut_pb8
@made:  lda donut_header
        lsr a
        bcc @flipped
        txa                  ; X is past the plane: flip it in place
        sec
        sbc #8
        tax
        jsr donut_flip
@flipped:
        lda donut_plane
        inc donut_plane
        lsr a
        bcs @tile
        jmp @plane

@tile:  bit donut_header
        bvc @nom
        ldx #7               ; M ^= L
:       lda donut_tile+8,x
        eor donut_tile,x
        sta donut_tile+8,x
        dex
        bpl :-
@nom:   bit donut_header
        bpl @nol
        ldx #7               ; L ^= M
:       lda donut_tile,x
        eor donut_tile+8,x
        sta donut_tile,x
        dex
        bpl :-
@nol:   ldx #0
:       lda donut_tile,x
        sta $2007
        inx
        cpx #16
        bne :-
        lda donut_plane
        cmp #8
        beq @next
        jmp @plane
@next:  dec donut_blocks
        beq @done
        jmp @block
@done:  rts

; A pb8 plane into donut_tile + X from the prediction in A; X ends past it.
donut_pb8:
        sta donut_row
        jsr donut_byte
        sec
        rol a                ; a 1 behind the flags ends the rows
        sta donut_flags
@row:   bcs @same
        jsr donut_byte
        sta donut_row
@same:  lda donut_row
        sta donut_tile,x
        inx
        asl donut_flags
        bne @row
        rts

; The plane at donut_tile + X over its diagonal: row r of the result takes
; bit 7 - r of each row, the first row into bit 7.
donut_flip:
        ldy #8
@col:   lda donut_tile,x
        asl a
        rol TILE_FLIP+0
        asl a
        rol TILE_FLIP+1
        asl a
        rol TILE_FLIP+2
        asl a
        rol TILE_FLIP+3
        asl a
        rol TILE_FLIP+4
        asl a
        rol TILE_FLIP+5
        asl a
        rol TILE_FLIP+6
        asl a
        rol TILE_FLIP+7
        inx
        dey
        bne @col
        ldy #7
:       dex
        lda TILE_FLIP,y
        sta donut_tile,x
        dey
        bpl :-
        rts

donut_byte:
        ldy #0
        lda (donut_in),y
        inc donut_in
        bne :+
        inc donut_in+1
:       rts
