; The test ROM: shows one screen of a scene (two, side by side or one above
; the other, for a map), with its palette, sprites and PPUMASK value, and
; scrolls across the two screens while the d-pad is held. The editor
; patches the scene's bytes into the SCENE segment of the assembled image.
;
; Assembled with -D PACKED (and SCREENS_RLE, _KONAMI, _PACKBITS or _ZX02 for
; a codec) the screens are streams that the codec's decoder writes to the
; PPU, and with the mode's CHR_RAM bit the pattern tables are a donut stream
; at the start of UNROM's bank 0, decoded into CHR-RAM first.

PPUCTRL   = $2000
PPUMASK   = $2001
PPUSTATUS = $2002
OAMADDR   = $2003
PPUSCROLL = $2005
PPUADDR   = $2006
PPUDATA   = $2007
OAMDMA    = $4014
JOY1      = $4016
APUFRAME  = $4017
DMCFREQ   = $4010

OAM_PAGE  = $0200            ; the sprites DMA copies every frame

; PPUCTRL: NMI at vertical blank, background patterns at $0000, sprite
; patterns at $1000; the low two bits choose the name table.
CTRL      = $88

; mode's bits
TWO_SCREENS = $01            ; a second screen in the second name table
VERTICAL    = $02            ; it lies below (horizontal mirroring), not to the right
TALL        = $04            ; 8 x 16 sprites (PPUCTRL bit 5)
CHR_RAM     = $08            ; the pattern tables are donut in bank 0 (PACKED)

; The d-pad's bits in buttons, as the pad sends them (A first, Right last).
PAD_UP    = $08
PAD_DOWN  = $04
PAD_LEFT  = $02
PAD_RIGHT = $01

.segment "ZEROPAGE"
source:   .res 2             ; what copy_screen reads
scroll:   .res 2             ; pixels scrolled: 0-256 across, 0-240 down
buttons:  .res 1
ctrl:     .res 1             ; CTRL with the sprite size of mode

.segment "SCENE"
palette:  .res 32            ; $C000: the 32 palette bytes
mask:     .res 1             ; $C020: the PPUMASK value
mode:     .res 1             ; $C021: TWO_SCREENS, VERTICAL
.ifdef PACKED
stream0:  .res 2             ; $C022: where the current screen's stream is
stream1:  .res 2             ; $C024: and the second's
          .res 256 - 38
sprites:  .res 256           ; $C100
screen0:                     ; $C200: the streams, up to the code
screen1:
.else
          .res 256 - 34
sprites:  .res 256           ; $C100: the OAM page, Y = $FF for no sprite
screen0:  .res 1024          ; $C200: the current screen: name table, then attributes
screen1:  .res 1024          ; $C600: the screen beside or below it
.endif

.assert palette = $C000, error, "the palette must be where the editor patches it"
.assert mask    = $C020, error, "PPUMASK must be where the editor patches it"
.assert mode    = $C021, error, "the mode must be where the editor patches it"
.assert sprites = $C100, error, "the sprites must be where the editor patches them"
.assert screen0 = $C200, error, "the first screen must be where the editor patches it"
.ifndef PACKED
.assert screen1 = $C600, error, "the second screen must be where the editor patches it"
.endif

.ifdef PACKED
.assert stream0 = $C022, error, "the streams' addresses must be where the editor patches them"
.import donut_decode
.if .defined(SCREENS_RLE)
.import rle_decode
.elseif .defined(SCREENS_KONAMI)
.import konami_decode
.elseif .defined(SCREENS_PACKBITS)
.import packbits_decode
.elseif .defined(SCREENS_ZX02)
.import zx02_decode
.endif
CHR_STREAM = $8000           ; bank 0 of UNROM
.endif

.segment "CODE"

reset:
        sei
        cld
        ldx #$40
        stx APUFRAME         ; no frame IRQ
        ldx #$FF
        txs
        inx
        stx PPUCTRL          ; no NMI yet
        stx PPUMASK          ; rendering off while the PPU is filled
        stx DMCFREQ
        bit PPUSTATUS
@wait1: bit PPUSTATUS        ; the PPU needs two frames to warm up
        bpl @wait1

        txa
@clear: sta $0000,x
        sta $0100,x
        sta $0300,x
        sta $0400,x
        sta $0500,x
        sta $0600,x
        sta $0700,x
        inx
        bne @clear
@oam:   lda sprites,x
        sta OAM_PAGE,x
        inx
        bne @oam

@wait2: bit PPUSTATUS
        bpl @wait2

.ifdef PACKED
        lda mode
        and #CHR_RAM
        beq @chr
        lda #0
        sta bank0            ; the byte written is the byte there: no bus conflict
        bit PPUSTATUS
        sta PPUADDR
        sta PPUADDR
        lda #<CHR_STREAM
        ldx #>CHR_STREAM
        ldy #128             ; 8 KB
        jsr donut_decode
@chr:
.endif

        ; All 32 palette bytes, the sprite half first: entries 16, 20, 24
        ; and 28 are the same bytes as 0, 4, 8 and 12, so written in this
        ; order the backdrop is entry 0, as the editor's NES view shows it.
        bit PPUSTATUS
        lda #$3F
        sta PPUADDR
        lda #$10
        sta PPUADDR
        tax
@pal:   lda palette,x
        sta PPUDATA
        inx
        cpx #32
        bne @pal
        lda #$3F
        sta PPUADDR
        lda #$00
        sta PPUADDR
        tax
@bgpal: lda palette,x
        sta PPUDATA
        inx
        cpx #16
        bne @bgpal

.ifdef PACKED
        lda stream0
        ldx stream0+1
        ldy #$20
        jsr show_screen
        lda mode
        and #TWO_SCREENS
        beq @shown
        ldy #$24
        lda mode
        and #VERTICAL
        beq @right
        ldy #$28
@right: lda stream1
        ldx stream1+1
        jsr show_screen
.else
        lda #<screen0
        sta source
        lda #>screen0
        sta source+1
        lda #$20
        jsr copy_screen

        lda mode
        and #TWO_SCREENS
        beq @shown
        lda #<screen1
        sta source
        lda #>screen1
        sta source+1
        lda mode
        and #VERTICAL
        beq @right
        lda #$28             ; below: horizontal mirroring's second name table
        bne @copy
@right: lda #$24             ; beside: vertical mirroring's second name table
@copy:  jsr copy_screen
.endif
@shown:
        lda mode
        and #TALL
        beq @short
        lda #CTRL | $20
        bne @ctrl
@short: lda #CTRL
@ctrl:  sta ctrl             ; from the next vertical blank on, the NMI shows it
        sta PPUCTRL
@idle:  jmp @idle

; Copies 1,024 bytes from (source) to the name table whose address has the
; high byte A.
copy_screen:
        bit PPUSTATUS
        sta PPUADDR
        lda #$00
        sta PPUADDR
        ldx #4
        ldy #0
@byte:  lda (source),y
        sta PPUDATA
        iny
        bne @byte
        inc source+1
        dex
        bne @byte
        rts

.ifdef PACKED
; The stream at A (low), X (high) to the name table of page Y.
show_screen:
.if .defined(SCREENS_ZX02)
        jmp zx02_decode      ; it sets PPUADDR itself, as it reads back
.else
        pha
        bit PPUSTATUS
        sty PPUADDR
        lda #$00
        sta PPUADDR
        pla
.if .defined(SCREENS_RLE)
        jmp rle_decode
.elseif .defined(SCREENS_KONAMI)
        jmp konami_decode
.elseif .defined(SCREENS_PACKBITS)
        jmp packbits_decode
.else
        sta source           ; no codec: the screen's 1,024 bytes as they are
        stx source+1
        tya
        jmp copy_screen
.endif
.endif

bank0:  .byte $00
.endif

nmi:
        pha
        txa
        pha
        tya
        pha

        lda #$00
        sta OAMADDR
        lda #>OAM_PAGE
        sta OAMDMA
        lda mask
        sta PPUMASK

        bit PPUSTATUS
        lda mode
        and #VERTICAL
        bne @down
        lda scroll           ; across: 256 is the second name table at x 0
        sta PPUSCROLL
        lda #$00
        sta PPUSCROLL
        lda scroll+1
        and #$01
        ora ctrl
        sta PPUCTRL
        jmp @pad
@down:  lda #$00             ; down: 240 is the second name table at y 0
        sta PPUSCROLL
        lda scroll
        cmp #240
        bcc @top
        sbc #240
        sta PPUSCROLL
        lda ctrl
        ora #$02
        sta PPUCTRL
        jmp @pad
@top:   sta PPUSCROLL
        lda ctrl
        sta PPUCTRL

@pad:   lda #$01
        sta JOY1
        lda #$00
        sta JOY1
        ldx #8
@bit:   lda JOY1
        lsr a
        rol buttons
        dex
        bne @bit

        lda mode
        and #TWO_SCREENS
        beq @done
        lda mode
        and #VERTICAL
        bne @updown

        lda buttons
        and #PAD_RIGHT
        beq @left
        lda scroll+1         ; stop at 256
        bne @done
        inc scroll
        bne @done
        inc scroll+1
        jmp @done
@left:  lda buttons
        and #PAD_LEFT
        beq @done
        lda scroll
        ora scroll+1
        beq @done
        lda scroll
        bne @low
        dec scroll+1
@low:   dec scroll
        jmp @done

@updown:
        lda buttons
        and #PAD_DOWN
        beq @up
        lda scroll
        cmp #240
        bcs @done
        inc scroll
        jmp @done
@up:    lda buttons
        and #PAD_UP
        beq @done
        lda scroll
        beq @done
        dec scroll

@done:  pla
        tay
        pla
        tax
        pla
        rti

irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
