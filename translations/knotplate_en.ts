<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>Application</name>
    <message>
        <source>内存不足，无法完成这个操作。</source>
        <translation>There is not enough memory to finish this operation.</translation>
    </message>
    <message>
        <source>发生了未知的错误。</source>
        <translation>An unknown error occurred.</translation>
    </message>
</context>
<context>
    <name>BmpHeader</name>
    <message>
        <source>文件已损坏（调色板的颜色比 %1 位像素能表示的多）</source>
        <translation>the file is damaged (the palette has more colors than %1-bit pixels can show)</translation>
    </message>
    <message>
        <source>文件已损坏（像素数据的位置在文件头、调色板之内或文件之外）</source>
        <translation>the file is damaged (the pixel data starts inside the headers or palette, or outside the file)</translation>
    </message>
    <message>
        <source>文件已损坏（压缩的像素超出了图片的范围）</source>
        <translation>the file is damaged (compressed pixels reach beyond the picture)</translation>
    </message>
</context>
<context>
    <name>BmpWriter</name>
    <message>
        <source>图片是空的</source>
        <translation>the picture is empty</translation>
    </message>
    <message>
        <source>图片太大，无法保存为 BMP 文件</source>
        <translation>the picture is too large to save as a BMP file</translation>
    </message>
</context>
<context>
    <name>ChartPainter</name>
    <message>
        <source>背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>前景</source>
        <translation>Foreground</translation>
    </message>
    <message>
        <source>无法在这个设备上绘制图表</source>
        <translation>cannot draw the chart on this device</translation>
    </message>
    <message>
        <source>设计：%1</source>
        <translation>Design: %1</translation>
    </message>
    <message>
        <source>字版：%1 × %2 结（宽 × 高），共 %3 页：本页总览，第 2 至 %3 页各为一块</source>
        <translation>Plate: %1 × %2 knots (width × height), %3 pages: this overview, then pages 2 to %3, a block each</translation>
    </message>
    <message>
        <source>%1（背景）：%2 结</source>
        <translation>%1 (background): %2 knots</translation>
    </message>
    <message>
        <source>%1（前景）：%2 结</source>
        <translation>%1 (foreground): %2 knots</translation>
    </message>
    <message>
        <source>第 %1 页，共 %2 页：第 %3–%4 行，第 %5–%6 列</source>
        <translation>Page %1 of %2: rows %3–%4, columns %5–%6</translation>
    </message>
    <message>
        <source>%1&#x3000;%2</source>
        <extracomment>the chart&apos;s title, then the page&apos;s heading</extracomment>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>第 %1–%2 列，从左到右</source>
        <translation>Columns %1–%2, left to right</translation>
    </message>
</context>
<context>
    <name>ChartPdf</name>
    <message>
        <source>无法保存图表“%1”：%2。</source>
        <translation>Cannot save chart &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>无法保存图表“%1”：内存不足。</source>
        <translation>Cannot save chart &quot;%1&quot;: not enough memory.</translation>
    </message>
</context>
<context>
    <name>Color</name>
    <message>
        <source>黑色</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>栗色</source>
        <translation>Maroon</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>橄榄色</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>藏青</source>
        <translation>Navy</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>蓝绿</source>
        <translation>Teal</translation>
    </message>
    <message>
        <source>灰色</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>银色</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>红色</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>亮绿</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>黄色</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>紫红</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>青色</source>
        <translation>Aqua</translation>
    </message>
    <message>
        <source>白色</source>
        <translation>White</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>用 knotplate-cli --help 查看全部选项。</source>
        <translation>See knotplate-cli --help for all options.</translation>
    </message>
    <message>
        <source>警告：%1</source>
        <translation>Warning: %1</translation>
    </message>
    <message>
        <source>内存不足，无法完成这块字版。</source>
        <translation>Not enough memory to finish this plate.</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>无法写入标准输出（%1）。</source>
        <translation>Cannot write to standard output (%1).</translation>
    </message>
    <message>
        <source>%1，%2..%3</source>
        <extracomment>an option&apos;s text, then the range of its values</extracomment>
        <translation>%1, %2..%3</translation>
    </message>
    <message>
        <source>%1，默认 %2</source>
        <extracomment>an option&apos;s text, then its value when it is not given</extracomment>
        <translation>%1, default %2</translation>
    </message>
    <message>
        <source>%1 为 %2</source>
        <extracomment>a file extension, then the format a file of it is written as</extracomment>
        <translation>%1 for %2</translation>
    </message>
    <message>
        <source> 或 </source>
        <translation> or </translation>
    </message>
    <message>
        <source>%1 为可打印的多页图表（第 1 页总览，其后每页一块）</source>
        <translation>%1 for a printable chart of several pages (page 1 an overview, then a page per block)</translation>
    </message>
    <message>
        <source>输出文件的扩展名决定格式：%1。

</source>
        <translation>The output file&apos;s extension chooses the format: %1.

</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>字版选项：
</source>
        <translation>Plate options:
</translation>
    </message>
    <message>
        <source>  颜色 C 为 #RRGGBB，或下列 16 种标准颜色名之一：
    %1

</source>
        <translation>  A color C is #RRGGBB or one of these 16 standard color names:
    %1

</translation>
    </message>
    <message>
        <source>图表选项（只用于 -o 文件名%1）：
</source>
        <translation>Chart options (only with -o FILE%1):
</translation>
    </message>
    <message>
        <source>图层按给出的顺序加入；每个图层的选项写在它后面，直到下一个图层为止。

</source>
        <translation>Layers are added in the order given; each layer&apos;s options follow it, up to the next layer.

</translation>
    </message>
    <message>
        <source>（%1）</source>
        <extracomment>the extensions of the pictures a picture layer loads</extracomment>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>
  两种图层都可用：
</source>
        <translation>
  For both kinds of layer:
</translation>
    </message>
    <message>
        <source>
退出码：0 成功；1 文件无法读取或写入（不会留下输出文件）；2 用法错误。
</source>
        <translation>
Exit status: 0 success; 1 a file cannot be read or written (no output file is left); 2 usage error.
</translation>
    </message>
    <message>
        <source>未知的命令“%1”。用 knotplate-cli --help 查看用法。</source>
        <translation>Unknown command &quot;%1&quot;. See knotplate-cli --help for usage.</translation>
    </message>
    <message>
        <source>第 %1 个参数</source>
        <translation>argument %1</translation>
    </message>
    <message>
        <source>%1 的取值含有不是 UTF-8 的字节（“%2”）；文件名和文字必须是 UTF-8。</source>
        <translation>The value of %1 has bytes that are not UTF-8 (&quot;%2&quot;); file names and texts must be UTF-8.</translation>
    </message>
    <message>
        <source>用法：
  knotplate-cli render -o 输出文件 [字版选项] [图层 [图层选项]]...
  knotplate-cli fonts          列出已安装的字体族，每行一个
  knotplate-cli --help         显示本说明
  knotplate-cli --version      显示版本和许可证

</source>
        <translation>Usage:
  knotplate-cli render -o OUTPUT [plate options] [layer [layer options]]...
  knotplate-cli fonts          list the installed font families, one a line
  knotplate-cli --help         show this help
  knotplate-cli --version      show the version and the licence

</translation>
    </message>
    <message>
        <source>多余的参数“%1”：%2 不带参数。用 knotplate-cli --help 查看用法。</source>
        <translation>unexpected argument “%1”: %2 takes no arguments. Run knotplate-cli --help for the usage.</translation>
    </message>
</context>
<context>
    <name>DesignFile</name>
    <message>
        <source>%1 × %2 像素</source>
        <translation>%1 × %2 pixels</translation>
    </message>
    <message>
        <source>设计中的图片太多太大：所有图片合计超过 %1 亿像素</source>
        <translation>the design has too many or too large pictures: together they have more than %1 hundred million pixels</translation>
    </message>
    <message>
        <source>%1无法读取：%2</source>
        <translation>%1 cannot be read: %2</translation>
    </message>
    <message>
        <source>%1 的源图片“%2”</source>
        <translation>the source picture &quot;%2&quot; of %1</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>%1 的图层图像“%2”</source>
        <translation>the layer image &quot;%2&quot; of %1</translation>
    </message>
    <message>
        <source>文件太大，设计文件最多 %1 MB</source>
        <translation>the file is too large, design files have at most %1 MB</translation>
    </message>
    <message>
        <source>不是设计文件（压缩包里没有 design.json）</source>
        <translation>not a design file (the archive has no design.json)</translation>
    </message>
    <message>
        <source>%1太大（%2），设计文件最多保存每边 %3 像素、共 1.5 亿像素的图片</source>
        <translation>%1 is too large (%2), design files keep pictures of at most %3 pixels a side and 150 million pixels in all</translation>
    </message>
    <message>
        <source>%1 是图片图层，却没有图片</source>
        <translation>%1 is a picture layer but has no picture</translation>
    </message>
    <message>
        <source>%1 的源图片</source>
        <translation>the source picture of %1</translation>
    </message>
    <message>
        <source>%1 的源图片文件名“%2”不是能载入的图片文件名</source>
        <translation>the source picture&apos;s file name &quot;%2&quot; of %1 is not the name of a picture file that can be loaded</translation>
    </message>
    <message>
        <source>%1 的图层图像</source>
        <translation>the layer image of %1</translation>
    </message>
    <message>
        <source>design.json 太大（超过 %1 MB）</source>
        <translation>design.json is too large (over %1 MB)</translation>
    </message>
    <message>
        <source>设计太大，设计文件解压后最多 %1 MB</source>
        <translation>the design is too large, design files have at most %1 MB unpacked</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>它不是普通文件（是设备、管道或其他特殊文件）</source>
        <translation>it is not a regular file (it is a device, pipe or other special file)</translation>
    </message>
    <message>
        <source>无法打开文件（%1）</source>
        <translation>cannot open the file (%1)</translation>
    </message>
    <message>
        <source>文件太大（%1 MB），设计文件最多 %2 MB</source>
        <translation>the file is too large (%1 MB), design files have at most %2 MB</translation>
    </message>
    <message>
        <source>读取文件出错（%1）</source>
        <translation>error reading the file (%1)</translation>
    </message>
    <message>
        <source>读取文件出错（文件在读取时变短了）</source>
        <translation>error reading the file (it became shorter while being read)</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>无法打开设计文件“%1”：%2。</source>
        <translation>Cannot open design file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>无法打开设计文件“%1”：内存不足。</source>
        <translation>Cannot open design file &quot;%1&quot;: not enough memory.</translation>
    </message>
    <message>
        <source>无法保存设计文件“%1”：%2。</source>
        <translation>Cannot save design file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>无法保存设计文件“%1”：内存不足。</source>
        <translation>Cannot save design file &quot;%1&quot;: not enough memory.</translation>
    </message>
</context>
<context>
    <name>DesignMenu</name>
    <message>
        <source>结艺设计文件 (*%1)</source>
        <translation>KnotPlate design files (*%1)</translation>
    </message>
</context>
<context>
    <name>DesignSchema</name>
    <message>
        <source>“%1”的值 %2 不在 %3 到 %4 之间</source>
        <translation>the value %2 of &quot;%1&quot; is not between %3 and %4</translation>
    </message>
    <message>
        <source>图层太多（%1 个），设计文件最多 %2 个图层</source>
        <translation>too many layers (%1), design files have at most %2 layers</translation>
    </message>
    <message>
        <source>“%1”太长（%2 个字符），文字层最多 %3 个字符</source>
        <translation>&quot;%1&quot; is too long (%2 characters), a text layer has at most %3 characters</translation>
    </message>
    <message>
        <source>design.json 缺少“%1”</source>
        <translation>design.json lacks &quot;%1&quot;</translation>
    </message>
    <message>
        <source>design.json 中“%1”应为%2</source>
        <translation>&quot;%1&quot; in design.json should be %2</translation>
    </message>
    <message>
        <source>整数</source>
        <translation>an integer</translation>
    </message>
    <message>
        <source> true 或 false</source>
        <translation>true or false</translation>
    </message>
    <message>
        <source>字符串</source>
        <translation>a string</translation>
    </message>
    <message>
        <source>非空字符串或 null</source>
        <translation>a non-empty string or null</translation>
    </message>
    <message>
        <source> #RRGGBB 形式的颜色</source>
        <translation>a color of the form #RRGGBB</translation>
    </message>
    <message>
        <source>对象</source>
        <translation>an object</translation>
    </message>
    <message>
        <source>数组</source>
        <translation>an array</translation>
    </message>
    <message>
        <source>design.json 中“%1”的条目名“%2”可能指向压缩包之外，不予打开</source>
        <translation>the entry name &quot;%2&quot; of &quot;%1&quot; in design.json could point outside the archive, so the file is not opened</translation>
    </message>
    <message>
        <source>非空字符串</source>
        <translation>a non-empty string</translation>
    </message>
    <message>
        <source>“%1”应为文件名，不能含路径：“%2”</source>
        <translation>&quot;%1&quot; should be a file name without a path: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>“%1”的“%2”不是能载入的图片文件（扩展名须为 %3）</source>
        <translation>&quot;%2&quot; of &quot;%1&quot; is not a picture file that can be loaded (the extension must be %3)</translation>
    </message>
    <message>
        <source> &quot;text&quot; 或 &quot;image&quot;</source>
        <translation>&quot;text&quot; or &quot;image&quot;</translation>
    </message>
    <message>
        <source>“plate.%1”不是 24 位颜色</source>
        <translation>&quot;plate.%1&quot; is not a 24-bit color</translation>
    </message>
    <message>
        <source>design.json 不是有效的 JSON（第 %1 字节处：%2）</source>
        <translation>design.json is not valid JSON (at byte %1: %2)</translation>
    </message>
    <message>
        <source>design.json 的顶层应为对象</source>
        <translation>the top level of design.json should be an object</translation>
    </message>
    <message>
        <source>不是设计文件（design.json 的“format”不是“%1”）</source>
        <translation>not a design file (the &quot;format&quot; of design.json is not &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>正整数</source>
        <translation>a positive integer</translation>
    </message>
    <message>
        <source>这是较新版本（版本 %1）的设计文件，本程序只能打开版本 %2 及以前的，请升级程序</source>
        <translation>this design file is of a newer version (version %1), this program opens versions up to %2 only; please update the program</translation>
    </message>
    <message>
        <source>design.json 中“%1”应为对象</source>
        <translation>&quot;%1&quot; in design.json should be an object</translation>
    </message>
    <message>
        <source>图表标题太长（%1 个字符），最多 %2 个字符</source>
        <translation>the chart title is too long (%1 characters), at most %2 characters</translation>
    </message>
    <message>
        <source>设计已有 %1 个图层，设计文件最多保存 %2 个图层，不能再添加</source>
        <translation>the design has %1 layers already, and a design file keeps at most %2: no layer can be added</translation>
    </message>
</context>
<context>
    <name>DesignerOptions</name>
    <message>
        <source>用法：knotplate [文件]...
打开结艺字版设计程序。每个文件在开始时打开：设计文件（.knotplate）打开为设计，
图片加为图层。
  knotplate --help        显示本说明
  knotplate --version     显示版本和许可证
</source>
        <translation>Usage: knotplate [FILE]...
Starts the KnotPlate designer. Each FILE is opened at start: a design (.knotplate) is opened,
a picture is added as a layer.
  knotplate --help        show this help
  knotplate --version     show the version and the licence
</translation>
    </message>
</context>
<context>
    <name>FileSave</name>
    <message>
        <source>文件夹“%1”不存在</source>
        <translation>the folder &quot;%1&quot; does not exist</translation>
    </message>
    <message>
        <source>“%1”不是文件夹</source>
        <translation>&quot;%1&quot; is not a folder</translation>
    </message>
    <message>
        <source>无法创建文件（%1）</source>
        <translation>cannot create the file (%1)</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>它不是普通文件（是设备、管道或其他特殊文件），没有写入</source>
        <translation>it is not a regular file (it is a device, pipe or other special file), nothing was written</translation>
    </message>
</context>
<context>
    <name>FitPictureCommand</name>
    <message>
        <source>%1（缩小）.bmp</source>
        <translation>%1 (shrunk).bmp</translation>
    </message>
</context>
<context>
    <name>FontLayer</name>
    <message>
        <source>文字太长：这段文字有 %1 个字符，文字层最多只能有 %2 个字符。</source>
        <translation>Text too long: this text has %1 characters, a text layer can have at most %2 characters.</translation>
    </message>
    <message>
        <source>文字太长或字号太大：这段文字要画成 %1 × %2 像素，文字层最多只能每边 %3 像素、共 1 亿像素。请减少文字或改小字号。</source>
        <translation>Text too long or font size too large: this text would be drawn as %1 × %2 pixels, a text layer can be at most %3 pixels a side and 100 million pixels in all. Please shorten the text or choose a smaller font size.</translation>
    </message>
</context>
<context>
    <name>ImageEffect</name>
    <message>
        <source>图片太小，无法处理：图片至少要有两个像素宽、两个像素高。</source>
        <translation>The picture is too small to process: it must be at least two pixels wide and two pixels high.</translation>
    </message>
    <message>
        <source>图片太大，无法处理：旋转或缩放后的图片超过四亿个像素。</source>
        <translation>The picture is too large to process: rotated or scaled, it has more than 400 million pixels.</translation>
    </message>
</context>
<context>
    <name>JpegCodec</name>
    <message>
        <source>不是 JPEG 图片（文件以 %1 %2 开头）</source>
        <translation>not a JPEG picture (the file begins with %1 %2)</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>文件不完整，可能已损坏</source>
        <translation>the file is incomplete, perhaps damaged</translation>
    </message>
    <message>
        <source>图片的宽或高为 0</source>
        <translation>the picture&apos;s width or height is 0</translation>
    </message>
    <message>
        <source>图片太大</source>
        <translation>the picture is too large</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>不支持每个采样 %1 位的 JPEG 图片，只支持 8 位</source>
        <translation>JPEG pictures with %1 bits per sample are not supported, only 8 bits</translation>
    </message>
    <message>
        <source>不支持这种 JPEG 编码方式</source>
        <translation>this JPEG coding method is not supported</translation>
    </message>
    <message>
        <source>不支持这种颜色格式的 JPEG 图片</source>
        <translation>JPEG pictures in this color format are not supported</translation>
    </message>
    <message>
        <source>文件已损坏，JPEG 的结构有错</source>
        <translation>the file is damaged, its JPEG structure is invalid</translation>
    </message>
    <message>
        <source>文件已损坏，缺少量化表或量化表有错</source>
        <translation>the file is damaged, a quantization table is missing or invalid</translation>
    </message>
    <message>
        <source>文件已损坏，缺少编码表或编码表有错</source>
        <translation>the file is damaged, a coding table is missing or invalid</translation>
    </message>
    <message>
        <source>文件已损坏，图像数据有错</source>
        <translation>the file is damaged, its image data is invalid</translation>
    </message>
    <message>
        <source>文件已损坏或不是 JPEG 图片（libjpeg 错误代码 %1）</source>
        <translation>the file is damaged or not a JPEG picture (libjpeg error code %1)</translation>
    </message>
    <message>
        <source>文件不完整或已损坏（%1 字节装不下它声明的 %2 × %3 像素）</source>
        <translation>the file is incomplete or damaged (%1 bytes cannot hold the %2 × %3 pixels it declares)</translation>
    </message>
    <message>
        <source>内存不足，无法容纳 %1 × %2 像素的图片</source>
        <translation>not enough memory for a picture of %1 × %2 pixels</translation>
    </message>
    <message>
        <source>图片是空的</source>
        <translation>the picture is empty</translation>
    </message>
    <message>
        <source>JPEG 编码失败（%1）</source>
        <translation>JPEG encoding failed (%1)</translation>
    </message>
</context>
<context>
    <name>LayerListModel</name>
    <message>
        <source>[文字]</source>
        <translation>[Text]</translation>
    </message>
    <message>
        <source>[图片]</source>
        <translation>[Picture]</translation>
    </message>
    <message>
        <source>（空白）</source>
        <translation>(blank)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>描结要在当前图层上：指针下没有可描的图层。可用“图层 → 添加空白图层”添加一个铺满字版的图层</source>
        <translation>Knots are painted on the current layer: there is no layer to paint under the pointer. &quot;Layer → Add blank layer&quot; adds a layer that covers the whole plate</translation>
    </message>
    <message>
        <source>镂空</source>
        <translation>Cut out</translation>
    </message>
    <message>
        <source>第 %1 行，第 %2 列</source>
        <translation>Row %1, column %2</translation>
    </message>
</context>
<context>
    <name>ManPage</name>
    <message>
        <source>名称</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>概述</source>
        <translation>SYNOPSIS</translation>
    </message>
    <message>
        <source>描述</source>
        <translation>DESCRIPTION</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>OPTIONS</translation>
    </message>
    <message>
        <source>退出状态</source>
        <translation>EXIT STATUS</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>参见</source>
        <translation>SEE ALSO</translation>
    </message>
    <message>
        <source>用户命令</source>
        <translation>User Commands</translation>
    </message>
    <message>
        <source>不用显示器画出中国结字版</source>
        <translation>draw Chinese-knot character plates without a display</translation>
    </message>
    <message>
        <source>输出文件</source>
        <translation>file</translation>
    </message>
    <message>
        <source>字版选项</source>
        <translation>plate options</translation>
    </message>
    <message>
        <source>图层</source>
        <translation>layer</translation>
    </message>
    <message>
        <source>图层选项</source>
        <translation>layer options</translation>
    </message>
    <message>
        <source>按给出的选项画出结艺字版设计程序所画的字版：先是字版，然后是每个图层（%1 或 %2）和它后面的图层选项。输出文件的扩展名决定格式；%3 写出可打印的图表。%4 按区域设置的语言列出已安装的字体族，每个一行；%5 的值可以是字体族的任何一个名字。%6 用程序的语言说明本页的内容，%7 显示版本和许可证。</source>
        <translation>Draws the plates the KnotPlate designer draws, from the options given: the plate, then each layer (%1 or %2) followed by its own options. The output file&apos;s extension chooses the format; %3 writes a printable chart. %4 lists the installed font families, each once, under their names in the locale&apos;s language; %5 takes any of a family&apos;s names. %6 says the same as this page in the program&apos;s language, %7 shows the version and the licence.</translation>
    </message>
    <message>
        <source>0 成功；1 文件无法读取或写入（不会留下输出文件）；2 用法错误。</source>
        <translation>0 on success; 1 when a file cannot be read or written (no output file is left); 2 for a usage error.</translation>
    </message>
    <message>
        <source>设计中国结字版</source>
        <translation>design Chinese-knot character plates</translation>
    </message>
    <message>
        <source>%1 是中国结字版的设计程序。字版是每边 8 到 500 个结点的格子，每个结点是前景结或背景结；它由文字图层和图片图层组成，可以逐结描画，保存为 JPEG、BMP 或 PNG 图片，或打印成结点图。</source>
        <translation>%1 is the designer of Chinese-knot character plates: a lattice of 8 to 500 knots a side, each a foreground or a background knot, built from text layers and picture layers, painted knot by knot, saved as a JPEG, BMP or PNG picture or printed as a chart.</translation>
    </message>
    <message>
        <source>开始时打开给出的每个文件：设计文件（%1）打开为设计，图片（JPEG、BMP、图标、PNG、GIF、WebP 或 TIFF）加为图层。</source>
        <translation>Each FILE given is opened at start: a design (%1) is opened, a picture (JPEG, BMP, icon, PNG, GIF, WebP or TIFF) is added to the plate as a picture layer.</translation>
    </message>
    <message>
        <source>显示用法后退出。</source>
        <translation>Show the usage and exit.</translation>
    </message>
    <message>
        <source>显示版本和许可证后退出。</source>
        <translation>Show the version and the licence and exit.</translation>
    </message>
    <message>
        <source>设计程序打开的帮助文档（英文界面打开 Help.en.txt）。先在程序所在的文件夹里找，再在程序文件夹的 ../share/knotplate 里找。</source>
        <translation>The help document the designer opens (Help.en.txt in the English interface). It is looked for beside the program first, then in ../share/knotplate from the program&apos;s folder.</translation>
    </message>
    <message>
        <source>相关文件</source>
        <translation>FILES</translation>
    </message>
</context>
<context>
    <name>MissingFile</name>
    <message>
        <source>文件不存在</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>符号链接绕成了循环，找不到真正的文件</source>
        <translation>the symbolic links lead round in a loop and reach no file</translation>
    </message>
    <message>
        <source>没有权限进入文件所在的文件夹</source>
        <translation>no permission to enter the folder the file is in</translation>
    </message>
    <message>
        <source>路径中有一段不是文件夹</source>
        <translation>a part of the path is not a folder</translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>无法打开文件（%1）</source>
        <translation>cannot open the file (%1)</translation>
    </message>
    <message>
        <source>文件太大（%1 MB），图片文件最多只能读取 %2 MB</source>
        <translation>the file is too large (%1 MB), picture files of at most %2 MB can be read</translation>
    </message>
    <message>
        <source>读取文件出错（%1）</source>
        <translation>error reading the file (%1)</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>无法读取图片文件“%1”：%2。</source>
        <translation>Cannot read picture file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>无法保存图片文件“%1”：%2。</source>
        <translation>Cannot save picture file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>图片是空的</source>
        <translation>the picture is empty</translation>
    </message>
    <message>
        <source>对不起，暂时不支持此格式的图片文件。</source>
        <translation>Sorry, picture files of this format are not supported yet.</translation>
    </message>
    <message>
        <source>、</source>
        <extracomment>Between the extensions of a list, as in &quot;.jpg、.jpeg 或 .bmp&quot;.</extracomment>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 或 %2</source>
        <extracomment>The last of a list of extensions: %1 the others, %2 the last one.</extracomment>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>%1；从内容看这是 %2 文件，把扩展名改为 %2 就能打开</source>
        <translation>%1; by its content this is a %2 file, change the extension to %2 to open it</translation>
    </message>
</context>
<context>
    <name>PictureFileDialogs</name>
    <message>
        <source>JPEG 图片文件 (*.jpg)</source>
        <translation>JPEG pictures (*.jpg)</translation>
    </message>
    <message>
        <source>位图文件 (*.bmp)</source>
        <translation>Bitmap pictures (*.bmp)</translation>
    </message>
    <message>
        <source>PNG 图片文件 (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>全部图片 (%1)</source>
        <translation>All pictures (%1)</translation>
    </message>
</context>
<context>
    <name>PictureFormats</name>
    <message>
        <source>图片的宽度或高度为 0</source>
        <translation>the picture&apos;s width or height is 0</translation>
    </message>
    <message>
        <source>文件已损坏（无法识别的 BMP 文件头）</source>
        <translation>the file is damaged (unrecognized BMP header)</translation>
    </message>
    <message>
        <source>文件不完整，可能已损坏</source>
        <translation>the file is incomplete, perhaps damaged</translation>
    </message>
    <message>
        <source>内存不足，无法容纳 %1 × %2 像素的图片</source>
        <translation>not enough memory for a picture of %1 × %2 pixels</translation>
    </message>
    <message>
        <source>文件已损坏或不是 BMP 图片（%1）</source>
        <translation>the file is damaged or not a BMP picture (%1)</translation>
    </message>
    <message>
        <source>文件已损坏或不是图标文件（没有图标目录）</source>
        <translation>the file is damaged or not an icon file (no icon directory)</translation>
    </message>
    <message>
        <source>文件已损坏或不是图标文件（没有一个完整可读的图像）</source>
        <translation>the file is damaged or not an icon file (no whole, readable image)</translation>
    </message>
    <message>
        <source>文件已损坏或不是 %1 图片</source>
        <translation>the file is damaged or not a %1 picture</translation>
    </message>
    <message>
        <source>文件已损坏或不是 %1 图片（%2）</source>
        <translation>the file is damaged or not a %1 picture (%2)</translation>
    </message>
    <message>
        <source>文件已损坏（GIF 的图像超出了它的画布）</source>
        <translation>the file is damaged (the GIF image reaches beyond its canvas)</translation>
    </message>
    <message>
        <source>文件已损坏（GIF 图像数据有错）</source>
        <translation>the file is damaged (invalid GIF image data)</translation>
    </message>
    <message>
        <source>文件已损坏（GIF 图像数据不完整）</source>
        <translation>the file is damaged (incomplete GIF image data)</translation>
    </message>
    <message>
        <source>文件已损坏或不是 GIF 图片（找不到完整的图像）</source>
        <translation>the file is damaged or not a GIF picture (no whole image found)</translation>
    </message>
    <message>
        <source>JPEG（质量 90）</source>
        <translation>JPEG (quality 90)</translation>
    </message>
    <message>
        <source>JPEG 图片文件</source>
        <translation>JPEG files</translation>
    </message>
    <message>
        <source>24 位 BMP</source>
        <translation>24-bit BMP</translation>
    </message>
    <message>
        <source>位图文件</source>
        <translation>Bitmap files</translation>
    </message>
    <message>
        <source>PNG（无损）</source>
        <translation>PNG (lossless)</translation>
    </message>
    <message>
        <source>PNG 图片文件</source>
        <translation>PNG files</translation>
    </message>
    <message>
        <source>图标</source>
        <translation>icon</translation>
    </message>
    <message>
        <source>图标文件</source>
        <translation>Icon files</translation>
    </message>
    <message>
        <source>GIF（第一帧）</source>
        <translation>GIF (first frame)</translation>
    </message>
    <message>
        <source>GIF 图片文件</source>
        <translation>GIF files</translation>
    </message>
    <message>
        <source>WebP 图片文件</source>
        <translation>WebP files</translation>
    </message>
    <message>
        <source>TIFF（第一页）</source>
        <translation>TIFF (first page)</translation>
    </message>
    <message>
        <source>TIFF 图片文件</source>
        <translation>TIFF files</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
</context>
<context>
    <name>PictureReadErrors</name>
    <message>
        <source>图片太大（%1 × %2 像素），最多只能读取每边 %3 像素、共 1.5 亿像素的图片</source>
        <translation>the picture is too large (%1 × %2 pixels), pictures of at most %3 pixels a side and 150 million pixels in all can be read</translation>
    </message>
    <message>
        <source>写入失败，磁盘已满</source>
        <translation>writing failed, the disk is full</translation>
    </message>
    <message>
        <source>写入失败（%1）</source>
        <translation>writing failed (%1)</translation>
    </message>
</context>
<context>
    <name>PlateCommands</name>
    <message>
        <source>修改字版设置</source>
        <translation>Change plate settings</translation>
    </message>
    <message>
        <source>添加图层</source>
        <translation>Add layer</translation>
    </message>
    <message>
        <source>删除图层</source>
        <translation>Delete layer</translation>
    </message>
    <message>
        <source>修改图层</source>
        <translation>Change layer</translation>
    </message>
</context>
<context>
    <name>PlateModel</name>
    <message>
        <source>列表索引越界（%1）。</source>
        <translation>List index out of range (%1).</translation>
    </message>
</context>
<context>
    <name>PngWriter</name>
    <message>
        <source>内存不足</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>无法写成 PNG（%1）</source>
        <translation>cannot write as PNG (%1)</translation>
    </message>
</context>
<context>
    <name>ProgramVersion</name>
    <message>
        <source>本程序是自由软件，按 GNU 通用公共许可证第 3 版或更新版本发布。</source>
        <translation>This program is free software under the GNU General Public License, version 3 or later.</translation>
    </message>
    <message>
        <source>%1（结艺字版）%2
版权所有 2026 KnotPlate 开发者
许可证 GPLv3+：GNU 通用公共许可证第 3 版或更新版本 &lt;https://gnu.org/licenses/gpl.html&gt;
这是自由软件：您可以自由地修改和再发布它。在法律允许的范围内，不提供任何担保。
</source>
        <extracomment>the program&apos;s name, then its version</extracomment>
        <translation>%1 (KnotPlate) %2
Copyright 2026 The KnotPlate developers
License GPLv3+: GNU GPL version 3 or later &lt;https://gnu.org/licenses/gpl.html&gt;
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
</translation>
    </message>
</context>
<context>
    <name>RasterPng</name>
    <message>
        <source>不是 PNG 图片</source>
        <translation>not a PNG picture</translation>
    </message>
    <message>
        <source>PNG 图片已损坏（无法读出大小）</source>
        <translation>the PNG picture is damaged (its size cannot be read)</translation>
    </message>
    <message>
        <source>图片的宽度或高度为 0</source>
        <translation>the picture&apos;s width or height is 0</translation>
    </message>
    <message>
        <source>图片（%1 × %2 像素）超出了整个设计剩余的像素额度（%3 像素）</source>
        <translation>the picture (%1 × %2 pixels) is more than the pixels left for the whole design (%3 pixels)</translation>
    </message>
    <message>
        <source>PNG 图片已损坏（%1）</source>
        <translation>the PNG picture is damaged (%1)</translation>
    </message>
    <message>
        <source>PNG 图片已损坏（大小与文件头不符）</source>
        <translation>the PNG picture is damaged (its size does not match its header)</translation>
    </message>
    <message>
        <source>图层图像不能带透明度</source>
        <translation>a layer image cannot have transparency</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>not enough memory</translation>
    </message>
</context>
<context>
    <name>RecoveryKeeper</name>
    <message>
        <source>内存不足，无法写入恢复文件。</source>
        <translation>Not enough memory to write the recovery file.</translation>
    </message>
</context>
<context>
    <name>RenderJob</name>
    <message>
        <source>文件</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>宽度（结数）</source>
        <translation>width (knots)</translation>
    </message>
    <message>
        <source>高度（结数）</source>
        <translation>height (knots)</translation>
    </message>
    <message>
        <source>每个结的像素大小</source>
        <translation>knot size in pixels</translation>
    </message>
    <message>
        <source>背景结颜色</source>
        <translation>background knot color</translation>
    </message>
    <message>
        <source>前景结颜色</source>
        <translation>foreground knot color</translation>
    </message>
    <message>
        <source>从设计文件（.knotplate）开始：它的字版设置和全部图层；其后给出的字版选项和图层在它之上修改、添加</source>
        <translation>start from a design file (.knotplate): its plate settings and all its layers; plate options and layers given after it change and add to it</translation>
    </message>
    <message>
        <source>另把这些选项描述的设计保存为设计文件（.knotplate）</source>
        <translation>also save the design these options describe as a design file (.knotplate)</translation>
    </message>
    <message>
        <source>图片图层</source>
        <translation>picture layer</translation>
    </message>
    <message>
        <source>逆时针旋转的角度</source>
        <translation>angle, counterclockwise</translation>
    </message>
    <message>
        <source>横向缩放百分比</source>
        <translation>horizontal scale in percent</translation>
    </message>
    <message>
        <source>纵向缩放百分比</source>
        <translation>vertical scale in percent</translation>
    </message>
    <message>
        <source>红色通道调整</source>
        <translation>red channel adjustment</translation>
    </message>
    <message>
        <source>绿色通道调整</source>
        <translation>green channel adjustment</translation>
    </message>
    <message>
        <source>蓝色通道调整</source>
        <translation>blue channel adjustment</translation>
    </message>
    <message>
        <source>亮度</source>
        <translation>brightness</translation>
    </message>
    <message>
        <source>对比度</source>
        <translation>contrast</translation>
    </message>
    <message>
        <source>饱和度</source>
        <translation>saturation</translation>
    </message>
    <message>
        <source>黑白分界（0 为不分界）</source>
        <translation>black and white threshold (0: none)</translation>
    </message>
    <message>
        <source>反相</source>
        <translation>invert</translation>
    </message>
    <message>
        <source>抖动：误差扩散成黑白点，代替黑白分界（分界值为 0 时以 128 为界）</source>
        <translation>dither: error diffusion into black and white dots instead of the threshold (128 when the threshold is 0)</translation>
    </message>
    <message>
        <source>左右翻转</source>
        <translation>flip left to right</translation>
    </message>
    <message>
        <source>上下翻转</source>
        <translation>flip top to bottom</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <source>文字图层</source>
        <translation>text layer</translation>
    </message>
    <message>
        <source>字体族</source>
        <translation>FAMILY</translation>
    </message>
    <message>
        <source>字体族；默认为程序的默认字体，未安装的字体族也改用它</source>
        <translation>font family; the program&apos;s default font if not given, also used for a family that is not installed</translation>
    </message>
    <message>
        <source>字号（磅）</source>
        <translation>font size (points)</translation>
    </message>
    <message>
        <source>粗体</source>
        <translation>bold</translation>
    </message>
    <message>
        <source>竖排：从上到下，每字直立，多行从右到左成列</source>
        <translation>vertical: top to bottom, each character upright, lines as columns from right to left</translation>
    </message>
    <message>
        <source>图层左上角所在的列（从 0 起）</source>
        <translation>column of the layer&apos;s top left corner (from 0)</translation>
    </message>
    <message>
        <source>图层左上角所在的行（从 0 起）</source>
        <translation>row of the layer&apos;s top left corner (from 0)</translation>
    </message>
    <message>
        <source>把图层放在字版正中</source>
        <translation>center the layer on the plate</translation>
    </message>
    <message>
        <source>镂空：图层有墨处的结在其他图层合成之后成为背景结</source>
        <translation>cut out: where the layer has ink, knots become background knots after the other layers are combined</translation>
    </message>
    <message>
        <source>纸张</source>
        <translation>PAPER</translation>
    </message>
    <message>
        <source>纸张：A4 或 Letter</source>
        <translation>paper: A4 or Letter</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>ORIENT</translation>
    </message>
    <message>
        <source>方向：portrait（纵向）或 landscape（横向）</source>
        <translation>orientation: portrait or landscape</translation>
    </message>
    <message>
        <source>每个结在纸上的边长（毫米，可带小数）</source>
        <translation>side of each knot on paper (millimeters, decimals allowed)</translation>
    </message>
    <message>
        <source>图表的标题</source>
        <translation>title of the chart</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 后面缺少取值。</source>
        <translation>%1 needs a value after it.</translation>
    </message>
    <message>
        <source>%1 的取值必须是 %2 到 %3 之间的整数，而不是“%4”。</source>
        <translation>The value of %1 must be an integer from %2 to %3, not &quot;%4&quot;.</translation>
    </message>
    <message>
        <source>%1 的取值必须是 %2 到 %3 之间的数，而不是“%4”。</source>
        <translation>The value of %1 must be a number from %2 to %3, not &quot;%4&quot;.</translation>
    </message>
    <message>
        <source>%1 的取值必须是 %2 之一，而不是“%3”。</source>
        <translation>The value of %1 must be one of %2, not &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>%1 的取值必须是 16 种标准颜色名之一（%2）或 #RRGGBB，而不是“%3”。</source>
        <translation>The value of %1 must be one of the 16 standard color names (%2) or #RRGGBB, not &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>未知的选项“%1”。</source>
        <translation>Unknown option &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>%1 是图层选项，必须跟在 --image 或 --text 之后。</source>
        <translation>%1 is a layer option and must follow --image or --text.</translation>
    </message>
    <message>
        <source>%1 只用于文字图层（--text）。</source>
        <translation>%1 is only for text layers (--text).</translation>
    </message>
    <message>
        <source>%1 只用于图片图层（--image）。</source>
        <translation>%1 is only for picture layers (--image).</translation>
    </message>
    <message>
        <source>%1 的文件扩展名必须是 %2，而不是“%3”。</source>
        <translation>The file name after %1 must end in %2, not &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>%1 的文字不能为空。</source>
        <translation>The text after %1 cannot be empty.</translation>
    </message>
    <message>
        <source>%1 或 %2</source>
        <extracomment>the last of a list of alternatives</extracomment>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>缺少输出文件：请用 -o 文件名.jpg、-o 文件名.bmp、-o 文件名.png 或 -o 图表.pdf。</source>
        <translation>No output file: give -o NAME.jpg, -o NAME.bmp, -o NAME.png or -o CHART.pdf.</translation>
    </message>
    <message>
        <source>-o 的文件扩展名必须是 %1，而不是“%2”。</source>
        <translation>The file name after -o must end in %1, not &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>%1 只用于图表：输出文件的扩展名须为 %2。</source>
        <translation>%1 is only for charts: the output file&apos;s extension must be %2.</translation>
    </message>
    <message>
        <source>字体族“%1”未安装，改用默认字体“%2”。</source>
        <translation>The font family &quot;%1&quot; is not installed, the default font &quot;%2&quot; is used instead.</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>找不到桌面文件夹，没有建立快捷方式。</source>
        <translation>The desktop folder was not found; no shortcut was created.</translation>
    </message>
    <message>
        <source>“%1”不能用作快捷方式的文件名，没有建立快捷方式。</source>
        <translation>&quot;%1&quot; cannot be used as the file name of a shortcut; no shortcut was created.</translation>
    </message>
    <message>
        <source>网址“%1”含有控制字符，没有建立快捷方式。</source>
        <translation>The address &quot;%1&quot; contains control characters; no shortcut was created.</translation>
    </message>
</context>
<context>
    <name>TChartCommands</name>
    <message>
        <source>打印(&amp;R)...</source>
        <translation>Pr&amp;int...</translation>
    </message>
    <message>
        <source>打印预览(&amp;V)...</source>
        <translation>Print pre&amp;view...</translation>
    </message>
    <message>
        <source>导出图表 PDF(&amp;D)...</source>
        <translation>&amp;Export chart as PDF...</translation>
    </message>
    <message>
        <source>结艺图表</source>
        <translation>Knot chart</translation>
    </message>
    <message>
        <source>打印预览</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>导出图表 PDF</source>
        <translation>Export chart as PDF</translation>
    </message>
    <message>
        <source>PDF 图表文件 (*%1)</source>
        <translation>PDF charts (*%1)</translation>
    </message>
    <message>
        <source>未命名</source>
        <translation>Untitled</translation>
    </message>
</context>
<context>
    <name>TChartDialog</name>
    <message>
        <source>每行右侧列出连续的结（如“5红 3黄 7红”）</source>
        <translation>List the runs of knots right of each row (as &quot;5R 3Y 7R&quot;)</translation>
    </message>
    <message>
        <source>图表设置</source>
        <translation>Chart settings</translation>
    </message>
    <message>
        <source>纵向</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>横向</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source> 毫米</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>默认为颜色名</source>
        <translation>The color name if empty</translation>
    </message>
    <message>
        <source>纸张：</source>
        <translation>Paper:</translation>
    </message>
    <message>
        <source>方向：</source>
        <translation>Orientation:</translation>
    </message>
    <message>
        <source>每个结的大小：</source>
        <translation>Size of a knot:</translation>
    </message>
    <message>
        <source>标题：</source>
        <translation>Title:</translation>
    </message>
    <message>
        <source>背景结的线名：</source>
        <translation>Background knot cord:</translation>
    </message>
    <message>
        <source>前景结的线名：</source>
        <translation>Foreground knot cord:</translation>
    </message>
</context>
<context>
    <name>TColorBox</name>
    <message>
        <source>其他颜色...</source>
        <translation>Other colors...</translation>
    </message>
    <message>
        <source>其他颜色</source>
        <translation>Other colors</translation>
    </message>
</context>
<context>
    <name>TDesignMenu</name>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>新建(&amp;N)</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>打开设计(&amp;O)...</source>
        <translation>&amp;Open design...</translation>
    </message>
    <message>
        <source>最近的设计(&amp;R)</source>
        <translation>&amp;Recent designs</translation>
    </message>
    <message>
        <source>保存设计(&amp;S)</source>
        <translation>&amp;Save design</translation>
    </message>
    <message>
        <source>另存设计为(&amp;A)...</source>
        <translation>Save design &amp;as...</translation>
    </message>
    <message>
        <source>保存字版图片(&amp;P)...</source>
        <translation>Save plate &amp;picture...</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>当前设计已修改，要保存吗？</source>
        <translation>The current design has been changed. Save it?</translation>
    </message>
    <message>
        <source>打开设计</source>
        <translation>Open design</translation>
    </message>
    <message>
        <source>保存设计</source>
        <translation>Save design</translation>
    </message>
    <message>
        <source>未命名</source>
        <translation>Untitled</translation>
    </message>
</context>
<context>
    <name>TFitPictureCommand</name>
    <message>
        <source>添加图片（适合字版）(&amp;F)...</source>
        <translation>Add picture (&amp;fit to plate)...</translation>
    </message>
    <message>
        <source>载入图片，缩放到适合字版、自动黑白分割并居中</source>
        <translation>Load a picture, scale it to fit the plate, set its threshold automatically and center it</translation>
    </message>
</context>
<context>
    <name>THelpLinks</name>
    <message>
        <source>欢迎访问%1</source>
        <translation>Visit %1</translation>
    </message>
    <message>
        <source>在桌面上创建%1快捷方式</source>
        <translation>%1 desktop shortcut</translation>
    </message>
    <message>
        <source>没有能打开帮助文件的程序。帮助文件在：
%1</source>
        <translation>No program can open the help file. The help file is at:
%1</translation>
    </message>
    <message>
        <source>没有能打开网页的浏览器。请复制下面的网址，在浏览器中打开：
%1</source>
        <translation>No browser can open the web page. Copy the address below and open it in a browser:
%1</translation>
    </message>
    <message>
        <source>已将网站的快捷方式建立在桌面上。</source>
        <translation>The web site shortcuts have been created on the desktop.</translation>
    </message>
</context>
<context>
    <name>TLayerCommands</name>
    <message>
        <source>先在文字框里输入要添加的文字</source>
        <translation>First type the text to add in the text box</translation>
    </message>
</context>
<context>
    <name>TLayerMenu</name>
    <message>
        <source>图层(&amp;L)</source>
        <translation>&amp;Layer</translation>
    </message>
    <message>
        <source>添加文字(&amp;T)</source>
        <translation>Add &amp;text</translation>
    </message>
    <message>
        <source>把文字框里的文字添加为文字图层</source>
        <translation>Add the text in the text box as a text layer</translation>
    </message>
    <message>
        <source>打开图片(&amp;P)...</source>
        <translation>Open &amp;picture...</translation>
    </message>
    <message>
        <source>载入一个图片文件作为图片图层</source>
        <translation>Load a picture file as a picture layer</translation>
    </message>
    <message>
        <source>添加空白图层(&amp;B)</source>
        <translation>Add &amp;blank layer</translation>
    </message>
    <message>
        <source>添加一个与字版一样大的白色图层，在上面用 Ctrl+左键描结</source>
        <translation>Add a white layer as large as the plate; Ctrl+click on it to paint knots</translation>
    </message>
    <message>
        <source>隐藏(&amp;H)</source>
        <translation>&amp;Hide</translation>
    </message>
    <message>
        <source>隐藏当前图层：它保留位置和设置，但不起作用</source>
        <translation>Hide the current layer: it keeps its place and settings but has no effect</translation>
    </message>
    <message>
        <source>镂空(&amp;C)</source>
        <translation>&amp;Cut out</translation>
    </message>
    <message>
        <source>当前图层有墨处的结在其他图层合成之后成为背景结</source>
        <translation>Where the current layer has ink, knots become background knots after the other layers are combined</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>删除当前图层（可以撤销）</source>
        <translation>Delete the current layer (can be undone)</translation>
    </message>
</context>
<context>
    <name>TNumericFields</name>
    <message>
        <source>找不到“%1”的数值按钮。</source>
        <translation>No spin button found for &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>这里只能输入 %1 到 %2 之间的整数</source>
        <translation>Only whole numbers from %1 to %2 here</translation>
    </message>
</context>
<context>
    <name>TOpenPictureDialog</name>
    <message>
        <source>打开图片</source>
        <translation>Open picture</translation>
    </message>
    <message>
        <source>无法预览</source>
        <translation>No preview</translation>
    </message>
</context>
<context>
    <name>TPlateDocument</name>
    <message>
        <source>添加文字图层</source>
        <translation>Add text layer</translation>
    </message>
    <message>
        <source>添加图片图层</source>
        <translation>Add picture layer</translation>
    </message>
    <message>
        <source>图层居中</source>
        <translation>Center layer</translation>
    </message>
    <message>
        <source>移动图层</source>
        <translation>Move layer</translation>
    </message>
    <message>
        <source>镂空图层</source>
        <translation>Cut out layer</translation>
    </message>
    <message>
        <source>取消镂空</source>
        <translation>Stop cutting out</translation>
    </message>
    <message>
        <source>隐藏图层</source>
        <translation>Hide layer</translation>
    </message>
    <message>
        <source>显示图层</source>
        <translation>Show layer</translation>
    </message>
    <message>
        <source>描结</source>
        <translation>Paint knots</translation>
    </message>
    <message>
        <source>擦结</source>
        <translation>Clear knots</translation>
    </message>
    <message>
        <source>切换结点</source>
        <translation>Toggle knots</translation>
    </message>
    <message>
        <source>图表标题太长（%1 个字符），最多 %2 个字符。</source>
        <translation>The chart title is too long (%1 characters), at most %2 characters.</translation>
    </message>
    <message>
        <source>更改图表标题</source>
        <translation>Change chart title</translation>
    </message>
</context>
<context>
    <name>TPlateModel</name>
    <message>
        <source>图层的种类不符（%1）。</source>
        <translation>The layer is of another kind (%1).</translation>
    </message>
    <message>
        <source>结点不在图层内（%1, %2）。</source>
        <translation>The knot is not inside the layer (%1, %2).</translation>
    </message>
</context>
<context>
    <name>TSavePlateDialog</name>
    <message>
        <source>保存字版图片</source>
        <translation>Save plate picture</translation>
    </message>
    <message>
        <source>文件夹“%1”不存在。</source>
        <translation>The folder &quot;%1&quot; does not exist.</translation>
    </message>
    <message>
        <source>“%1”已经存在。
要替换它吗？</source>
        <translation>&quot;%1&quot; already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>TViewMenu</name>
    <message>
        <source>视图(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>放大(&amp;I)</source>
        <translation>Zoom &amp;in</translation>
    </message>
    <message>
        <source>缩小(&amp;O)</source>
        <translation>Zoom &amp;out</translation>
    </message>
    <message>
        <source>适合窗口(&amp;F)</source>
        <translation>&amp;Fit to window</translation>
    </message>
    <message>
        <source>实际大小(&amp;A)</source>
        <translation>&amp;Actual size</translation>
    </message>
</context>
<context>
    <name>TWindowStatus</name>
    <message>
        <source>未保存的修改没有备份</source>
        <translation>Unsaved changes are not backed up</translation>
    </message>
    <message>
        <source>无法写入恢复文件：%1
程序意外退出时，未保存的修改将会丢失。请保存设计。</source>
        <translation>The recovery file cannot be written: %1
If the program ends unexpectedly, the unsaved changes will be lost. Please save the design.</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>关于...</source>
        <translation>About...</translation>
    </message>
</context>
<context>
    <name>TfrmHelp</name>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>无法读取帮助文件“%1”：%2。</source>
        <translation>Cannot read the help file &quot;%1&quot;: %2.</translation>
    </message>
</context>
<context>
    <name>TfrmImageEffect</name>
    <message>
        <source>调整图片</source>
        <translation>Adjust picture</translation>
    </message>
    <message>
        <source>图片效果设置</source>
        <translation>Picture effects</translation>
    </message>
    <message>
        <source>红色分量：</source>
        <translation>Red:</translation>
    </message>
    <message>
        <source>绿色分量：</source>
        <translation>Green:</translation>
    </message>
    <message>
        <source>蓝色分量：</source>
        <translation>Blue:</translation>
    </message>
    <message>
        <source>亮度：</source>
        <translation>Brightness:</translation>
    </message>
    <message>
        <source>对比度：</source>
        <translation>Contrast:</translation>
    </message>
    <message>
        <source>饱和度：</source>
        <translation>Saturation:</translation>
    </message>
    <message>
        <source>黑白分割：</source>
        <translation>Threshold:</translation>
    </message>
    <message>
        <source>颜色反转</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>抖动</source>
        <translation>Dither</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>缩放（百分比 %）</source>
        <translation>Scale (%)</translation>
    </message>
    <message>
        <source>图片宽度：</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>图片高度：</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>锁定宽高比例</source>
        <translation>Lock ratio</translation>
    </message>
    <message>
        <source>适合字版</source>
        <translation>Fit to plate</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>旋转角度：</source>
        <translation>Angle:</translation>
    </message>
    <message>
        <source>水平翻转</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>垂直翻转</source>
        <translation>Upside down</translation>
    </message>
    <message>
        <source>还原默认设定</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>显示结点</source>
        <translation>Show knots</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>找不到“%1”的滚动条。</source>
        <translation>No scroll bar found for &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>图片大小：%1x%2 (原始大小：%3x%4)</source>
        <translation>Picture size: %1x%2 (original: %3x%4)</translation>
    </message>
    <message>
        <source>图片太大：缩小到最小比例 %1% 也超出字版（%2x%3 个结点）。</source>
        <translation>The picture is too large: even at the smallest scale, %1%, it exceeds the plate (%2x%3 knots).</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>结艺字版</source>
        <translation>KnotPlate</translation>
    </message>
    <message>
        <source>欢迎访问</source>
        <translation>Visit</translation>
    </message>
    <message>
        <source>字版属性</source>
        <translation>Plate properties</translation>
    </message>
    <message>
        <source>字版大小：</source>
        <translation>Plate size:</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>结点大小：</source>
        <translation>Knot size:</translation>
    </message>
    <message>
        <source>背景颜色：</source>
        <translation>Back color:</translation>
    </message>
    <message>
        <source>前景颜色：</source>
        <translation>Face color:</translation>
    </message>
    <message>
        <source>添加文字或图片</source>
        <translation>Add text or picture</translation>
    </message>
    <message>
        <source>输入文字：</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>选择图片：</source>
        <translation>Picture:</translation>
    </message>
    <message>
        <source>打开图片...</source>
        <translation>Open picture...</translation>
    </message>
    <message>
        <source>保存字版</source>
        <translation>Save plate</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>关于...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>图层属性</source>
        <translation>Layer properties</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>字体名称：</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>字体大小：</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>粗体</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>旋转角度：</source>
        <translation>Angle:</translation>
    </message>
    <message>
        <source>竖排</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>从上到下竖排，每字直立；多行从右到左成列</source>
        <translation>Vertical: top to bottom, each character upright; lines stand in columns from right to left</translation>
    </message>
    <message>
        <source>镂空</source>
        <translation>Cut out</translation>
    </message>
    <message>
        <source>镂空：图层有墨处的结在其他图层合成之后成为背景结</source>
        <translation>Cut out: where the layer has ink, knots become background knots after the other layers are combined</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>更多设置</source>
        <translation>More settings</translation>
    </message>
    <message>
        <source>缩放比例：</source>
        <translation>Scale:</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>锁定宽高比例</source>
        <translation>Lock ratio</translation>
    </message>
    <message>
        <source>删除当前图层</source>
        <translation>Delete current layer</translation>
    </message>
    <message>
        <source>每个结的边长（像素）；在字版上转动鼠标滚轮也可以改变</source>
        <translation>The side of each knot in pixels; turning the mouse wheel over the plate also changes it</translation>
    </message>
    <message>
        <source>勾选时，宽度和高度按同一比例缩放</source>
        <translation>When checked, width and height are scaled by the same ratio</translation>
    </message>
    <message>
        <source>调整当前图片图层的颜色、亮度、对比度、黑白分割、镜像等，带预览</source>
        <translation>Adjust the colors, brightness, contrast, threshold, mirroring and more of the current picture layer, with a preview</translation>
    </message>
    <message>
        <source>单击选择当前图层，双击把它放在字版正中；单击行右端的眼睛隐藏或显示图层</source>
        <translation>Click to make a layer current, double-click to center it on the plate; click the eye at the right end of a row to hide or show the layer</translation>
    </message>
    <message>
        <source>删除当前图层（可以用 Ctrl+Z 撤销）</source>
        <translation>Delete the current layer (Ctrl+Z undoes it)</translation>
    </message>
    <message>
        <source>要添加为文字图层的文字</source>
        <translation>The text to add as a text layer</translation>
    </message>
    <message>
        <source>把字版保存为 JPEG、BMP 或 PNG 图片</source>
        <translation>Save the plate as a JPEG, BMP or PNG picture</translation>
    </message>
    <message>
        <source>拖动左键移动当前图层；Ctrl+左键描结，Alt+左键擦结，右键切换，滚轮改结点大小</source>
        <translation>Drag with the left button to move the current layer; Ctrl+click to paint knots, Alt+click to clear knots, right-click to toggle, wheel to change the knot size</translation>
    </message>
    <message>
        <source>已保存到 %1</source>
        <translation>Saved to %1</translation>
    </message>
    <message>
        <source>无法写入恢复文件：%1</source>
        <translation>Cannot write the recovery file: %1</translation>
    </message>
    <message>
        <source>未命名</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Ctrl+左键描结，Alt+左键擦结，右键切换，滚轮改结点大小</source>
        <translation>Ctrl+click to paint knots, Alt+click to clear knots, right-click to toggle, wheel to change the knot size</translation>
    </message>
    <message>
        <source>上次未保存的设计“%1”只留下一份较早的版本（%2 自动保存）：在那之后的修改没能写入恢复文件。</source>
        <translation>Only an older version of the design &quot;%1&quot; that was not saved last time is left (saved automatically at %2): the changes after it could not be written to the recovery file.</translation>
    </message>
    <message>
        <source>上次未保存的设计“%1”可以恢复（%2 自动保存）。</source>
        <translation>The design &quot;%1&quot; that was not saved last time can be recovered (saved automatically at %2).</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Recover</translation>
    </message>
    <message>
        <source>另存为…</source>
        <translation>Save As...</translation>
    </message>
    <message>
        <source>丢弃</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>丢弃后，这份未保存的设计将永久丢失，无法找回。确定丢弃吗？</source>
        <translation>Once discarded, this unsaved design is lost for good and cannot be brought back. Discard it?</translation>
    </message>
    <message>
        <source>无法读取恢复文件：%1
它已保留为“%2”。</source>
        <translation>The recovery file cannot be read: %1
It has been kept as &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>未保存的修改无法写入恢复文件（%1）。关闭窗口后，这些修改将会丢失。</source>
        <translation>The unsaved changes cannot be written to the recovery file (%1). If the window closes, they will be lost.</translation>
    </message>
    <message>
        <source>丢弃并关闭</source>
        <translation>Discard and Close</translation>
    </message>
</context>
<context>
    <name>TiffCodec</name>
    <message>
        <source>文件已损坏或不是 TIFF 图片</source>
        <translation>the file is damaged or not a TIFF picture</translation>
    </message>
    <message>
        <source>图片的宽度或高度为 0</source>
        <translation>the picture&apos;s width or height is 0</translation>
    </message>
    <message>
        <source>不支持这种 TIFF 图片（位数、颜色或压缩方式）</source>
        <translation>this kind of TIFF picture is not supported (its bit depth, colours or compression)</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>文件已损坏，TIFF 的图像数据不完整或有错</source>
        <translation>the file is damaged: the TIFF&apos;s image data is incomplete or wrong</translation>
    </message>
</context>
<context>
    <name>ZipContainer</name>
    <message>
        <source>内存不足</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>不支持分卷的 zip 压缩包</source>
        <translation>zip archives split into volumes are not supported</translation>
    </message>
    <message>
        <source>文件不完整，可能已损坏</source>
        <translation>the file is incomplete, perhaps damaged</translation>
    </message>
    <message>
        <source>zip 结构前后不一致，文件已损坏</source>
        <translation>the zip structure contradicts itself, the file is damaged</translation>
    </message>
    <message>
        <source>zip 结构已损坏（%1）</source>
        <translation>the zip structure is damaged (%1)</translation>
    </message>
    <message>
        <source>内存不足，无法读取“%1”</source>
        <translation>not enough memory to read &quot;%1&quot;</translation>
    </message>
    <message>
        <source>“%1”已损坏（校验和不符）</source>
        <translation>&quot;%1&quot; is damaged (its checksum does not match)</translation>
    </message>
    <message>
        <source>“%1”已损坏（无法解压）</source>
        <translation>&quot;%1&quot; is damaged (it cannot be unpacked)</translation>
    </message>
    <message>
        <source>“%1”的大小与记录不符，文件已损坏</source>
        <translation>the size of &quot;%1&quot; does not match its record, the file is damaged</translation>
    </message>
    <message>
        <source>无法读取“%1”（%2）</source>
        <translation>cannot read &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>不是设计文件（不是 zip 压缩包）</source>
        <translation>not a design file (not a zip archive)</translation>
    </message>
    <message>
        <source>文件中的条目太多（%1 个），最多 %2 个</source>
        <translation>too many entries in the file (%1), at most %2</translation>
    </message>
    <message>
        <source>条目名“%1”可能指向压缩包之外，不予打开</source>
        <translation>the entry name &quot;%1&quot; could point outside the archive, so the file is not opened</translation>
    </message>
    <message>
        <source>“%1”缺少大小或压缩方式的记录</source>
        <translation>&quot;%1&quot; has no record of its size or compression method</translation>
    </message>
    <message>
        <source>“%1”已加密，设计文件不能加密</source>
        <translation>&quot;%1&quot; is encrypted, design files cannot be encrypted</translation>
    </message>
    <message>
        <source>“%1”声称由 %2 字节解压成 %3 字节，这是压缩做不到的（可能是恶意构造的文件）</source>
        <translation>&quot;%1&quot; claims to unpack from %2 bytes to %3 bytes, which no compression can do (the file may be crafted to do harm)</translation>
    </message>
    <message>
        <source>“%1”使用了不支持的压缩方式（%2），只能是存储或 deflate</source>
        <translation>&quot;%1&quot; uses an unsupported compression method (%2), only stored or deflate</translation>
    </message>
    <message>
        <source>解压后的内容太大（超过 %1 MB）</source>
        <translation>the contents are too large unpacked (over %1 MB)</translation>
    </message>
    <message>
        <source>缺少“%1”</source>
        <translation>&quot;%1&quot; is missing</translation>
    </message>
    <message>
        <source>“%1”解压后有 %2 字节，超过上限 %3 字节</source>
        <translation>&quot;%1&quot; has %2 bytes unpacked, over the limit of %3 bytes</translation>
    </message>
    <message>
        <source>“%1”比记录的短，文件已损坏</source>
        <translation>&quot;%1&quot; is shorter than its record, the file is damaged</translation>
    </message>
    <message>
        <source>“%1”比记录的长，文件已损坏</source>
        <translation>&quot;%1&quot; is longer than its record, the file is damaged</translation>
    </message>
    <message>
        <source>无法写入：目标不能随机写入</source>
        <translation>cannot write: the target does not allow writing at any position</translation>
    </message>
    <message>
        <source>无法加入“%1”（%2）</source>
        <translation>cannot add &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>无法设置“%1”的压缩方式</source>
        <translation>cannot set the compression method of &quot;%1&quot;</translation>
    </message>
    <message>
        <source>写入失败（%1）</source>
        <translation>writing failed (%1)</translation>
    </message>
    <message>
        <source>条目名“%1”出现了两次</source>
        <translation>the entry name &quot;%1&quot; appears twice</translation>
    </message>
    <message>
        <source>有两个条目名称相同</source>
        <translation>two entries have the same name</translation>
    </message>
    <message>
        <source>压缩包前面有 %1 字节不属于它的数据，不是完整的设计文件</source>
        <translation>%1 bytes that are not part of the archive come before it: not a whole design file</translation>
    </message>
</context>
</TS>
